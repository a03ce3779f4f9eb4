// Windows: handles with a class, an id, a style, a parent or owner, a text, an enabled and a
// visible state, a user value and a window procedure. Every message a window receives goes
// to its current procedure; a procedure that does not handle a message passes it to the
// procedure it replaced, and the end of every chain is the class's own procedure, which does
// what the control on screen does by itself. Text is cp1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

// The built-in classes, and the class of dialogs.
inline constexpr std::string_view kButtonClass = "BUTTON";
inline constexpr std::string_view kEditClass = "EDIT";
inline constexpr std::string_view kListBoxClass = "LISTBOX";
inline constexpr std::string_view kStaticClass = "STATIC";
inline constexpr std::string_view kScrollBarClass = "SCROLLBAR";
inline constexpr std::string_view kDialogClass = "#32770";

// A program's own class of top-level windows: its procedure is the class procedure of every
// window made of it. False when the name is taken. Names compare without regard to case.
bool register_window_class(std::string_view name, WindowProcedure procedure);
bool unregister_window_class(std::string_view name);
// The procedure of a registered class, nullptr for an unknown name.
WindowProcedure registered_class_procedure(std::string_view name);

// A window of a class. A child (kWsChild) is placed at rect in its parent's client area and
// its id is `id`; any other window is top-level, at rect on the screen, owned by `parent`.
// Sends kWmCreate. Window::none when the class is unknown or no handle is free.
Window create_window(std::string_view class_name, std::string_view text, std::uint32_t style, Rect rect, Window parent,
                     int id);
// Sends kWmDestroy to the window and then to its children, and frees the handles. False
// for an invalid handle.
bool destroy_window(Window window);
bool is_window(Window window);

std::string class_name(Window window);
int control_id(Window window);
std::uint32_t window_style(Window window);
Window parent_window(Window window);  // children: the parent; top-level windows: none
Window owner_window(Window window);   // top-level windows: the owner; children: none

std::string window_text(Window window);                      // through kWmGetText
void set_window_text(Window window, std::string_view text);  // through kWmSetText

// Both return the previous state (enable_window: whether it was disabled, as the system does).
bool enable_window(Window window, bool enable);
bool is_window_enabled(Window window);
// The window paints itself again once the messages being handled are done, as after a
// change of what it shows that no other call makes it draw.
void invalidate_window(Window window);
bool show_window(Window window, bool show);
bool is_window_visible(Window window);

LParam user_data(Window window);
LParam set_user_data(Window window, LParam value);  // returns the previous value

// Subclassing: installs a procedure and returns the one it replaces, which the new
// procedure calls with call_window_procedure for every message it leaves to the chain.
WindowProcedure window_procedure(Window window);
WindowProcedure set_window_procedure(Window window, WindowProcedure procedure);
LResult call_window_procedure(WindowProcedure procedure, Window window, Message message, WParam word, LParam value);

// Sends a message to the window's current procedure and returns its result (0 for an
// invalid handle). post_message queues it for the running message loop.
LResult send_message(Window window, Message message, WParam word = 0, LParam value = 0);
void post_message(Window window, Message message, WParam word = 0, LParam value = 0);

// The default handling of messages no procedure took: a close system command sends close;
// close destroys the window; end of session may end; a list key gets the list's own
// handling (-1); text get and set work on the window's text; input goes to the control.
LResult default_window_procedure(Window window, Message message, WParam word, LParam value);

// Procedure instances exist for the product's sake: here they are the procedure itself.
inline WindowProcedure make_procedure_instance(WindowProcedure procedure) { return procedure; }
inline void free_procedure_instance(WindowProcedure) {}

// Geometry in pixels. window_rect is on the screen; client_rect starts at (0, 0).
Rect window_rect(Window window);
Rect client_rect(Window window);
// Moves a child within its parent's client area, a top-level window on the screen.
void move_window(Window window, Rect rect);
void set_topmost(Window window, bool topmost);
Point client_to_screen(Window window, Point point);
// The screen size in pixels.
Size screen_size();

// Whether Shift (kVkShift), Control or Alt is held with the input being handled.
bool key_held(WParam key);

Window focus_window();
Window set_focus(Window window);  // returns the window that had the focus
Window active_window();
Window child_at(Window parent, Point client_point);

// Children of a window in creation order (for walking a dialog's controls).
Window first_child(Window parent);
Window next_sibling(Window window);

}  // namespace platform::ui
