// Input reaches the procedure chain of the window under it before the widget sees it: an
// application-wide event filter turns Qt's input events into the system's messages, and the
// end of every chain (default_input) hands the input back to the widget to do what it
// does by itself. Internal to the Qt driver.
#pragma once

#include <QCursor>
#include <Qt>

#include "platform/ui/types.h"

namespace platform::ui::qt {

// Installs the filter on the running application once.
void install_input_routing();
// Sends a close or close system command to a window's chain as if its widget were being
// closed; true when the chain's end let the close go on.
bool route_close_request(Window window, Message message, WParam word);
// The modifiers of the key or mouse event being routed (or of the keyboard now).
Qt::KeyboardModifiers current_modifiers();
// The window whose set-cursor message is being handled; none outside one.
Window cursor_window();
// Shows a cursor over a window's widget (for scrolled controls, over their viewport).
void set_widget_cursor(Window window, const QCursor& cursor);
// The system's key code of a Qt key, and back; 0 / Qt::Key_unknown when there is none.
WParam virtual_key_of(int qt_key);
int qt_key_of(WParam virtual_key);

}  // namespace platform::ui::qt
