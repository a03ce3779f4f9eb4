// What the window API asks of the display driver underneath (platform/ui/qt). The API keeps
// the windows' records and routes messages; the driver owns what is on screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace platform::ui::driver {

// The widget of a window whose record is complete; false when the driver cannot make it.
bool create_widget(Window window, std::string_view text, Rect rect);
void destroy_widget(Window window);

// The class procedure of the built-in controls: control messages act on the widget, input
// messages that reach it are handed to the widget to do what it does by itself.
LResult control_procedure(Window window, Message message, WParam word, LParam value);
// The end of the chain for input messages of any window (key, character, mouse, cursor).
LResult default_input(Window window, Message message, WParam word, LParam value);
// The key being handled was the dialog's (Tab, Escape, Enter): its characters reach no window.
void consume_key_characters(Window window);

// The default closing of a window the application made itself: its widget closes as it
// would have; false for the platform's own windows, which the caller destroys.
bool default_close(Window window);
// Whether Shift, Control or Alt is held with the input being handled.
bool key_pressed(WParam key);

// Scroll bars.
void set_scroll_range(Window bar, int minimum, int maximum);
int set_scroll_position(Window bar, int position);
int scroll_position(Window bar);
// Fonts of controls.
void set_font(Window window, std::uint32_t font);
std::uint32_t font(Window window);

std::string text(Window window);
void set_text(Window window, std::string_view text);
void set_enabled(Window window, bool enabled);
bool enabled(Window window);
void invalidate(Window window);
void set_visible(Window window, bool visible);
bool visible(Window window);
Rect window_rect(Window window);
Rect client_rect(Window window);
void set_geometry(Window window, Rect rect);
void set_topmost(Window window, bool topmost);
Point client_to_screen(Window window, Point point);
Size screen_size();
Window focus();
void set_focus(Window window);
Window active_window();
Window child_at(Window parent, Point point);

// Dialogs: the widget with its caption and font (answering the font's base units, zero
// when it cannot be made), its place on the screen, and the last step once its controls exist.
BaseUnits create_dialog_widget(Window dialog, std::string_view caption, std::string_view font_face, int font_points);
void place_dialog(Window dialog, Rect screen_rect);
void finish_dialog_widget(Window dialog);
BaseUnits dialog_base_units(Window dialog);

void post(Window window, Message message, WParam word, LParam value);
// Runs events until the dialog's record says it ended (or the window is gone).
void run_modal_loop(Window dialog);
void wake_modal_loop(Window dialog);

}  // namespace platform::ui::driver
