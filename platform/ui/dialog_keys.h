// The keys the system handles for windows that leave them to the default: in a dialog,
// Tab and Shift+Tab move the focus between tab stops, Enter presses the default button
// (or the focused push button) and Escape sends the command of id 2; Alt+Space opens the
// top-level window's system menu and Alt+F4 sends it the close system command.
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

// True when the key was one of these and has been handled.
bool handle_dialog_key(Window window, WParam key);
bool handle_system_key(Window window, WParam key);
// Tracks the window's system menu at a screen point.
void show_system_menu(Window window, Point screen_point);
// The dialog's next (or previous) enabled, visible tab stop after `from`, round the end.
Window next_tab_stop(Window dialog, Window from, bool previous);

}  // namespace platform::ui
