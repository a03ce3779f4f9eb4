/*
 * Builds dialogs from templates, runs them modally or leaves them open, and supplies their default
 * message handling. Both ways of opening share make_dialog, which creates the window hidden, adds
 * the controls and sends kWmInitDialog. Messages enter through default_dialog_procedure, which
 * asks the program's procedure first. For a modal dialog, end_dialog only leaves a result and a
 * flag in the window record; dialog_box reads them once its loop returns and then destroys the
 * window.
 */
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/ui/accelerators.h"
#include "platform/ui/driver.h"
#include "platform/ui/messages.h"
#include "platform/ui/text_conversion.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui {
namespace {

using detail::find_window;
using detail::WindowKind;
using detail::WindowRecord;

// Messages whose answer the dialog procedure gives directly, not as handled or not; for
// the list key, 0 still means the dialog left the key to the list.
bool answers_directly(Message message) { return message == kWmInitDialog; }

// Goes by style bits alone, not visibility. Without a usable tab stop it falls back to the first
// child, if there is one.
Window first_tab_stop(Window dialog) {
  for (Window child = first_child(dialog); child != Window::none; child = next_sibling(child)) {
    const std::uint32_t style = window_style(child);
    if ((style & kWsTabStop) != 0 && (style & kWsDisabled) == 0) return child;
  }
  return first_child(dialog);
}

Window make_dialog(const DialogTemplate& dialog, Window owner, DialogProcedure procedure, LParam parameter) {
  WindowRecord record;
  record.kind = WindowKind::dialog;
  record.class_name = std::string(kDialogClass);
  // Held back so nothing appears before the controls exist and kWmInitDialog has been answered.
  record.style = dialog.style & ~kWsVisible;
  record.owner = find_window(owner) != nullptr ? owner : Window::none;
  record.procedure = default_dialog_procedure;
  record.class_procedure = default_dialog_procedure;
  record.dialog_procedure = procedure;
  const Window window = detail::allocate_window(std::move(record));
  if (window == Window::none) return window;
  const BaseUnits base =
      driver::create_dialog_widget(window, utf8_to_cp1252(dialog.caption), dialog.font_face, dialog.font_points);
  if (base.width == 0) {
    detail::release_window(window);
    return Window::none;
  }
  const Rect client = dialog_units_to_pixels(dialog.place, base);
  Point origin{client.left, client.top};
  // The template's position counts from the owner's client area; without an owner it is a screen
  // position.
  if (owner != Window::none && is_window(owner)) origin = client_to_screen(owner, origin);
  driver::place_dialog(window, Rect{origin.x, origin.y, origin.x + client.width(), origin.y + client.height()});
  for (const ControlTemplate& control : dialog.controls) {
    const std::uint32_t style = control.style | kWsChild | kWsVisible;
    const Window child = create_window(control.class_name, utf8_to_cp1252(control.text), style,
                                       dialog_units_to_pixels(control.place, base), window, control.id);
    if (child == Window::none) {
      destroy_window(window);
      return Window::none;
    }
    // The same bits mean other things in other classes, so the class is checked too. With several
    // default buttons the last one counts.
    if ((control.style & kBsTypeMask) == kBsDefPushButton && class_name(child) == kButtonClass) {
      find_window(window)->default_button_id = control.id;
    }
  }
  driver::finish_dialog_widget(window);
  // Sent after the controls are made, so the procedure can reach them. A non-zero answer asks for
  // the default focus; 0 keeps the focus the procedure chose. The tab stop is looked up again
  // because the procedure may have enabled or disabled controls.
  if (send_message(window, kWmInitDialog, static_cast<WParam>(word_of(first_tab_stop(window))), parameter) != 0) {
    set_focus(first_tab_stop(window));
  }
  return window;
}

}  // namespace

LResult dialog_box(std::string_view template_name, Window owner, DialogProcedure procedure, LParam parameter) {
  const DialogTemplate* dialog = find_dialog_template(template_name);
  return dialog == nullptr ? -1 : dialog_box(*dialog, owner, procedure, parameter);
}

LResult dialog_box(const DialogTemplate& dialog, Window owner, DialogProcedure procedure, LParam parameter) {
  const Window window = make_dialog(dialog, owner, procedure, parameter);
  if (window == Window::none) return -1;
  // An owner that was already disabled is left so afterwards, as another dialog may be holding it.
  const bool disable_owner = owner != Window::none && is_window_enabled(owner);
  if (disable_owner) enable_window(owner, false);
  const WindowRecord* record = find_window(window);
  // False when the procedure ended the dialog during kWmInitDialog: it is then not shown here and
  // no loop runs.
  if (record != nullptr && !record->dialog_ended) {
    show_window(window, true);
    // Hides the outer loop's table, which would otherwise take keys meant for this dialog.
    const detail::LoopAcceleratorScope no_accelerators(Window::none, AcceleratorTable::none);
    driver::run_modal_loop(window);
  }
  // Looked up afresh, since the window may have been destroyed while the loop ran; the result is
  // then -1.
  record = find_window(window);
  const LResult result = record != nullptr ? record->dialog_result : -1;
  if (disable_owner) enable_window(owner, true);
  destroy_window(window);
  return result;
}

Window create_dialog(std::string_view template_name, Window owner, DialogProcedure procedure, LParam parameter) {
  const DialogTemplate* dialog = find_dialog_template(template_name);
  return dialog == nullptr ? Window::none : create_dialog(*dialog, owner, procedure, parameter);
}

Window create_dialog(const DialogTemplate& dialog, Window owner, DialogProcedure procedure, LParam parameter) {
  const Window window = make_dialog(dialog, owner, procedure, parameter);
  // Asks the template, since the window's own style had kWsVisible removed.
  if (window != Window::none && (dialog.style & kWsVisible) != 0) show_window(window, true);
  return window;
}

bool end_dialog(Window dialog, LResult result) {
  WindowRecord* record = find_window(dialog);
  if (record == nullptr || record->kind != WindowKind::dialog) return false;
  record->dialog_result = result;
  record->dialog_ended = true;
  driver::wake_modal_loop(dialog);
  return true;
}

LResult default_dialog_procedure(Window dialog, Message message, WParam word, LParam value) {
  const WindowRecord* record = find_window(dialog);
  if (record == nullptr) return 0;
  if (record->dialog_procedure != nullptr) {
    const LResult answer = record->dialog_procedure(dialog, message, word, value);
    // An answer of 0 to kWmInitDialog is final too; for other messages 0 passes on to the
    // defaults.
    if (answers_directly(message) || answer != 0) return answer;
  }
  // The procedure may have destroyed the dialog, so the earlier pointer is not used again.
  record = find_window(dialog);
  if (record == nullptr) return 0;
  switch (message) {
    case kWmClose:
      // Closing only reports a cancel; ending or destroying the dialog is left to the procedure.
      send_message(dialog, kWmCommand, kIdCancel, make_long(word_of(dialog_item(dialog, kIdCancel)), kBnClicked));
      return 0;
    case kDmGetDefId:
      // The high word marks the low word as a real id; return_command in dialog_keys.cpp falls
      // back to kIdOk without it.
      return record->default_button_id != 0 ? make_long(static_cast<std::uint32_t>(record->default_button_id), 0x534B)
                                            : 0;
    case kDmSetDefId: {
      const int previous = record->default_button_id;
      find_window(dialog)->default_button_id = static_cast<int>(word);
      if (previous != static_cast<int>(word)) {
        send_dialog_item_message(dialog, previous, kBmSetStyle, kBsPushButton);
        send_dialog_item_message(dialog, static_cast<int>(word), kBmSetStyle, kBsDefPushButton);
      }
      return 1;
    }
    default:
      return default_window_procedure(dialog, message, word, value);
  }
}

Window dialog_item(Window dialog, int id) {
  for (Window child = first_child(dialog); child != Window::none; child = next_sibling(child)) {
    if (control_id(child) == id) return child;
  }
  return Window::none;
}

LResult send_dialog_item_message(Window dialog, int id, Message message, WParam word, LParam value) {
  return send_message(dialog_item(dialog, id), message, word, value);
}

void set_dialog_item_text(Window dialog, int id, std::string_view text) {
  set_window_text(dialog_item(dialog, id), text);
}

std::string dialog_item_text(Window dialog, int id, std::size_t limit) {
  std::string text = window_text(dialog_item(dialog, id));
  // Tested before the subtraction, as limit - 1 would wrap round to a huge size. A limit of 5
  // keeps 4 bytes.
  if (limit == 0) return {};
  if (text.size() > limit - 1) text.resize(limit - 1);
  return text;
}

BaseUnits dialog_base_units(Window dialog) {
  return is_window(dialog) ? driver::dialog_base_units(dialog) : BaseUnits{};
}

Rect map_dialog_rect(Window dialog, const DialogUnits& units) {
  // A window that no longer exists has base units of 0, which makes the rectangle all zeros.
  return dialog_units_to_pixels(units, dialog_base_units(dialog));
}

}  // namespace platform::ui
