/*
 * Gives keys their default meaning: focus moves, button presses and system commands. A dialog key
 * is first traced to its dialog, then turned into a focus change or a command message; a system
 * key goes to the window at the top of the parent chain. Both handlers answer false for keys they
 * leave alone, so the caller can pass them on.
 */
#include "platform/ui/dialog_keys.h"

#include <algorithm>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

bool is_dialog(Window window) { return class_name(window) == kDialogClass; }

// Looks one level up only, so a window nested deeper inside a dialog has none here.
Window dialog_of(Window window) {
  if (is_dialog(window)) return window;
  const Window parent = parent_window(window);
  return parent != Window::none && is_dialog(parent) ? parent : Window::none;
}

Window top_level_of(Window window) {
  while (parent_window(window) != Window::none) window = parent_window(window);
  return window;
}

bool wants_return(Window control) {
  const std::uint32_t style = window_style(control);
  return class_name(control) == kEditClass && (style & kEsMultiline) != 0 && (style & kEsWantReturn) != 0;
}

void press(Window dialog, int id) {
  const Window button = dialog_item(dialog, id);
  // A disabled button swallows the key, but an id with no button still sends its command.
  if (button != Window::none && !is_window_enabled(button)) return;
  send_message(dialog, kWmCommand, static_cast<WParam>(id), make_long(word_of(button), kBnClicked));
}

int return_command(Window dialog, Window focused) {
  if (focused != dialog && class_name(focused) == kButtonClass) {
    const std::uint32_t type = window_style(focused) & kBsTypeMask;
    // Only push-type buttons answer Enter themselves; on a check box, say, the default button is
    // pressed.
    if (type == kBsPushButton || type == kBsDefPushButton || type == kBsOwnerDraw) return control_id(focused);
  }
  const LResult default_id = send_message(dialog, kDmGetDefId);
  return high_word(default_id) == 0x534B ? low_word(default_id) : kIdOk;
}

}  // namespace

Window next_tab_stop(Window dialog, Window from, bool previous) {
  std::vector<Window> stops;
  for (Window child = first_child(dialog); child != Window::none; child = next_sibling(child)) {
    if ((window_style(child) & kWsTabStop) != 0 && is_window_enabled(child) && is_window_visible(child)) {
      stops.push_back(child);
    }
  }
  if (stops.empty()) return Window::none;
  const auto at = std::find(stops.begin(), stops.end(), from);
  // From outside the list, as when the dialog itself has the focus, Tab starts at the first stop
  // and Shift+Tab at the last.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  const std::size_t index = static_cast<std::size_t>(at - stops.begin());
  // Adding the size first keeps the unsigned index from going below 0: with 3 stops, back from 0
  // gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size()];
}

bool handle_dialog_key(Window window, WParam key) {
  const Window dialog = dialog_of(window);
  if (dialog == Window::none) return false;
  switch (key) {
    case kVkTab: {
      const Window next = next_tab_stop(dialog, window, driver::key_pressed(kVkShift));
      if (next == Window::none) return true;
      set_focus(next);
      if (class_name(next) == kEditClass) send_message(next, kEmSetSel, 0, make_long(0, 0xFFFF));
      return true;
    }
    case kVkEscape:
      press(dialog, kIdCancel);
      return true;
    case kVkReturn:
      if (wants_return(window)) return false;
      press(dialog, return_command(dialog, window));
      return true;
    default:
      return false;
  }
}

bool handle_system_key(Window window, WParam key) {
  const Window top = top_level_of(window);
  if (key == kVkSpace) {
    show_system_menu(top, client_to_screen(top, Point{0, 0}));
    return true;
  }
  if (key == kVkF4) {
    // Sent as a system command rather than a close, so the window's procedure sees it in that form
    // first.
    send_message(top, kWmSysCommand, kScClose);
    return true;
  }
  return false;
}

void show_system_menu(Window window, Point screen_point) {
  track_popup_menu(system_menu(window), kTpmLeftButton, screen_point, window);
}

}  // namespace platform::ui
