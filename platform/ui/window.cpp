/*
 * Keeps windows as records in the handle table and pairs them with widgets made through the
 * driver. create_window picks a class procedure, stores the record, makes the widget and sends
 * kWmCreate. From then on send_message hands messages to the record's current procedure, and what
 * reaches default_window_procedure is passed to the driver or to the dialog key and menu helpers.
 * Text, enabling, showing and destroying send messages as well, so these calls can run window code
 * that changes or destroys windows; a record pointer must be looked up again after them.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/driver.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_table.h"

namespace platform::ui {
namespace {

using detail::find_window;
using detail::WindowKind;
using detail::WindowRecord;

// The map is built on first use, so registering during another file's static initialisation works
// too. Its keys are upper-cased names, which is what makes lookups ignore case.
std::map<std::string, WindowProcedure>& registered_classes() {
  static std::map<std::string, WindowProcedure> classes;
  return classes;
}

struct BuiltInClass {
  std::string_view name;
  WindowKind kind;
};

constexpr BuiltInClass kBuiltIn[] = {
    {kButtonClass, WindowKind::button},        {kEditClass, WindowKind::edit},
    {kListBoxClass, WindowKind::list_box},     {kStaticClass, WindowKind::static_text},
    {kScrollBarClass, WindowKind::scroll_bar},
};

// The size counts the terminating zero: "Hello" with a size of 4 writes "Hel" and a zero and
// returns 3. A size of 0 must leave early, because size - 1 would wrap round to a huge count.
LResult copy_text_out(const std::string& text, WParam size, LParam buffer) {
  if (size == 0 || buffer == 0) return 0;
  const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
  char* out = reinterpret_cast<char*>(buffer);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return static_cast<LResult>(length);
}

}  // namespace

bool register_window_class(std::string_view name, WindowProcedure procedure) {
  if (procedure == nullptr) return false;
  return registered_classes().emplace(ansi_upper(name), procedure).second;
}

// Windows already made of the class keep their procedure, since create_window copied the pointer
// into their records.
bool unregister_window_class(std::string_view name) { return registered_classes().erase(ansi_upper(name)) > 0; }

WindowProcedure registered_class_procedure(std::string_view name) {
  const auto found = registered_classes().find(ansi_upper(name));
  return found == registered_classes().end() ? nullptr : found->second;
}

Window create_window(std::string_view class_name, std::string_view text, std::uint32_t style, Rect rect, Window parent,
                     int id) {
  const std::string upper = ansi_upper(class_name);
  WindowRecord record;
  record.class_name = std::string(class_name);
  record.style = style;
  // Built-in names are looked up before registered ones, and they share one procedure that belongs
  // to the driver.
  const auto built_in =
      std::find_if(std::begin(kBuiltIn), std::end(kBuiltIn), [&](const BuiltInClass& c) { return c.name == upper; });
  if (built_in != std::end(kBuiltIn)) {
    record.class_name = std::string(built_in->name);
    record.kind = built_in->kind;
    record.class_procedure = driver::control_procedure;
  } else {
    const auto found = registered_classes().find(upper);
    if (found == registered_classes().end()) return Window::none;
    record.kind = WindowKind::top_level;
    record.class_procedure = found->second;
  }
  record.procedure = record.class_procedure;
  const bool child = (style & kWsChild) != 0;
  if (child) {
    if (find_window(parent) == nullptr) return Window::none;
    record.parent = parent;
    record.id = id;
  } else {
    // An invalid owner is simply dropped, whereas an invalid parent makes the creation of a child
    // fail above.
    record.owner = find_window(parent) != nullptr ? parent : Window::none;
  }
  // The record is moved into the table here, so from this point on the window is reached through
  // its handle only.
  const Window window = detail::allocate_window(std::move(record));
  if (window == Window::none) return window;
  if (child) find_window(parent)->children.push_back(window);
  if (!driver::create_widget(window, text, rect)) {
    // Takes the handle out of the parent's list and the table again. The procedure gets kWmDestroy
    // here without having had kWmCreate.
    destroy_window(window);
    return Window::none;
  }
  // The result is ignored, so a procedure cannot refuse creation by what it returns. If it
  // destroys the window while handling this message, the handle returned below is already stale.
  send_message(window, kWmCreate);
  return window;
}

// The procedure is told first, while widget, text and children still exist. Owned windows go next,
// then children, then the link from the parent, and the widget and record last. Each step can run
// window code that destroys this same window, so the record is fetched again, and finding it gone
// counts as success.
bool destroy_window(Window window) {
  WindowRecord* record = find_window(window);
  if (record == nullptr) return false;
  send_message(window, kWmDestroy);
  record = find_window(window);
  if (record == nullptr) return true;
  for (Window owned : detail::owned_windows(window)) destroy_window(owned);
  // Works on a copy, because each child erases itself from the parent's list as it is destroyed,
  // which would invalidate iterators into the live list.
  const std::vector<Window> children =
      find_window(window) != nullptr ? find_window(window)->children : std::vector<Window>{};
  for (Window child : children) destroy_window(child);
  record = find_window(window);
  if (record == nullptr) return true;
  if (WindowRecord* parent = find_window(record->parent)) {
    std::erase(parent->children, window);
  }
  // A dialog destroyed without having been ended is marked as ended before its loop is woken, so
  // that the loop finds the flag already set.
  if (record->kind == WindowKind::dialog && !record->dialog_ended) {
    record->dialog_ended = true;
    driver::wake_modal_loop(window);
  }
  driver::destroy_widget(window);
  detail::release_window(window);
  return true;
}

bool is_window(Window window) { return find_window(window) != nullptr; }

std::string class_name(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->class_name : std::string();
}

// Top-level windows also give 0, as create_window stores the id for children only.
int control_id(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->id : 0;
}

std::uint32_t window_style(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->style : 0;
}

Window parent_window(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->parent : Window::none;
}

Window owner_window(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->owner : Window::none;
}

// The extra byte is for the terminator: a length of 5 passes a size of 6, and the answer 5 trims
// the string back. Both messages go through the current procedure, which may answer them itself,
// so a negative count is taken as 0.
std::string window_text(Window window) {
  const auto length = send_message(window, kWmGetTextLength);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const auto copied = send_message(window, kWmGetText, text.size(), reinterpret_cast<LParam>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LResult>(copied, 0)));
  return text;
}

void set_window_text(Window window, std::string_view text) {
  // A string_view need not end in a zero, but kWmSetText carries a plain C string. The copy lives
  // only until this function returns, so a procedure must not keep the pointer.
  const std::string terminated(text);
  send_message(window, kWmSetText, 0, reinterpret_cast<LParam>(terminated.c_str()));
}

bool enable_window(Window window, bool enable) {
  if (find_window(window) == nullptr) return false;
  const bool was_disabled = !driver::enabled(window);
  // Nothing is sent when the state already matches. Enabling a disabled window compares true with
  // false, so it goes on, sends kWmEnable and returns true.
  if (was_disabled == !enable) return was_disabled;
  driver::set_enabled(window, enable);
  if (WindowRecord* record = find_window(window)) {
    record->style = enable ? (record->style & ~kWsDisabled) : (record->style | kWsDisabled);
  }
  send_message(window, kWmEnable, enable ? 1 : 0);
  return was_disabled;
}

bool is_window_enabled(Window window) { return find_window(window) != nullptr && driver::enabled(window); }

void invalidate_window(Window window) {
  if (find_window(window) != nullptr) driver::invalidate(window);
}

// The previous state comes from the style bit, while is_window_visible asks the driver. The driver
// is called even if the bit does not change, but kWmShowWindow is sent only on a change.
bool show_window(Window window, bool show) {
  WindowRecord* record = find_window(window);
  if (record == nullptr) return false;
  const bool was_visible = (record->style & kWsVisible) != 0;
  record->style = show ? (record->style | kWsVisible) : (record->style & ~kWsVisible);
  driver::set_visible(window, show);
  if (was_visible != show) send_message(window, kWmShowWindow, show ? 1 : 0);
  return was_visible;
}

bool is_window_visible(Window window) { return find_window(window) != nullptr && driver::visible(window); }

LParam user_data(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->user_data : 0;
}

LParam set_user_data(Window window, LParam value) {
  WindowRecord* record = find_window(window);
  if (record == nullptr) return 0;
  const LParam previous = record->user_data;
  record->user_data = value;
  return previous;
}

WindowProcedure window_procedure(Window window) {
  const WindowRecord* record = find_window(window);
  return record ? record->procedure : nullptr;
}

WindowProcedure set_window_procedure(Window window, WindowProcedure procedure) {
  WindowRecord* record = find_window(window);
  // A null procedure is refused because send_message calls the stored pointer without checking it.
  if (record == nullptr || procedure == nullptr) return nullptr;
  const WindowProcedure previous = record->procedure;
  record->procedure = procedure;
  return previous;
}

// Calls the given procedure and not the window's current one; a subclass that used send_message to
// pass a message on would call itself without end.
LResult call_window_procedure(WindowProcedure procedure, Window window, Message message, WParam word, LParam value) {
  if (procedure == nullptr || find_window(window) == nullptr) return 0;
  return procedure(window, message, word, value);
}

LResult send_message(Window window, Message message, WParam word, LParam value) {
  const WindowRecord* record = find_window(window);
  if (record == nullptr) return 0;
  // The record is not touched after the call, so the procedure may replace itself or destroy the
  // window.
  return record->procedure(window, message, word, value);
}

void post_message(Window window, Message message, WParam word, LParam value) {
  if (find_window(window) != nullptr) driver::post(window, message, word, value);
}

LResult default_window_procedure(Window window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmSysCommand:
      // The low four bits are masked off before comparing, so kScClose + 2 still closes the
      // window.
      if ((word & 0xFFF0) == kScClose) send_message(window, kWmClose);
      return 0;
    case kWmClose:
      // The driver gets the first say; the window is destroyed only when it answers false.
      if (!driver::default_close(window)) destroy_window(window);
      return 0;
    case kWmDestroy:
      forget_system_menu(window);
      return 0;
    case kWmKeyDown:
      if (handle_dialog_key(window, word)) {
        // The key has done its work in the dialog, so its characters are consumed too and the same
        // press does not also type.
        driver::consume_key_characters(window);
        return 0;
      }
      return driver::default_input(window, message, word, value);
    case kWmSysKeyDown:
      if (handle_system_key(window, word)) return 0;
      return driver::default_input(window, message, word, value);
    case kWmSetCursor:
      // The parent is asked first. If its procedure ends up here as well, it asks its own parent
      // in turn, so the outermost window decides first and a nonzero answer stops the rest.
      if (parent_window(window) != Window::none && send_message(parent_window(window), message, word, value) != 0) {
        return 1;
      }
      return driver::default_input(window, message, word, value);
    case kWmRButtonDown:
      // Only a right click on a top-level window's own area, with no child under it, opens the
      // system menu. The position arrives in client coordinates and the menu is given screen
      // coordinates.
      if (parent_window(window) == Window::none &&
          child_at(window, Point{low_word(value), high_word(value)}) == Window::none) {
        driver::default_input(window, message, word, value);
        show_system_menu(window, client_to_screen(window, Point{low_word(value), high_word(value)}));
        return 0;
      }
      return driver::default_input(window, message, word, value);
    case kWmQueryEndSession:
      return 1;
    case kWmVKeyToItem:
      return -1;
    case kWmSetText:
      // A null pointer sets an empty text.
      driver::set_text(window, value != 0 ? std::string_view(reinterpret_cast<const char*>(value)) : "");
      return 1;
    case kWmGetText:
      return copy_text_out(driver::text(window), word, value);
    case kWmGetTextLength:
      return static_cast<LResult>(driver::text(window).size());
    case kWmKeyUp:
    case kWmChar:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmLButtonDblClk:
    case kWmRButtonUp:
    case kWmMouseMove:
      return driver::default_input(window, message, word, value);
    default:
      return 0;
  }
}

Rect window_rect(Window window) { return is_window(window) ? driver::window_rect(window) : Rect{}; }
Rect client_rect(Window window) { return is_window(window) ? driver::client_rect(window) : Rect{}; }

void move_window(Window window, Rect rect) {
  if (is_window(window)) driver::set_geometry(window, rect);
}

void set_topmost(Window window, bool topmost) {
  if (is_window(window)) driver::set_topmost(window, topmost);
}

// For an invalid handle the point comes back unconverted.
Point client_to_screen(Window window, Point point) {
  return is_window(window) ? driver::client_to_screen(window, point) : point;
}

Size screen_size() { return driver::screen_size(); }

Window focus_window() { return driver::focus(); }

Window set_focus(Window window) {
  // Read before the change. An invalid window leaves the focus where it is and still returns the
  // current holder.
  const Window previous = driver::focus();
  if (is_window(window)) driver::set_focus(window);
  return previous;
}

Window active_window() { return driver::active_window(); }

Window child_at(Window parent, Point client_point) {
  return is_window(parent) ? driver::child_at(parent, client_point) : Window::none;
}

Window first_child(Window parent) {
  const WindowRecord* record = find_window(parent);
  return record == nullptr || record->children.empty() ? Window::none : record->children.front();
}

// Searches the parent's list afresh on each call, so a loop that destroys windows must fetch the
// next sibling before destroying the current one. Top-level windows have no parent record and give
// none.
Window next_sibling(Window window) {
  const WindowRecord* record = find_window(window);
  if (record == nullptr) return Window::none;
  const WindowRecord* parent = find_window(record->parent);
  if (parent == nullptr) return Window::none;
  const auto at = std::find(parent->children.begin(), parent->children.end(), window);
  return at == parent->children.end() || at + 1 == parent->children.end() ? Window::none : *(at + 1);
}

}  // namespace platform::ui

namespace platform::ui {

bool key_held(WParam key) { return driver::key_pressed(key); }

}  // namespace platform::ui
