// For Qt applications that host add-ins (wordhost): the application's own main widget
// becomes a platform window, so that add-ins can subclass it. Its close box, closing and
// the end of the session go through the window's procedure chain first; the chain's end
// lets the widget do what it would have done.
#pragma once

#include <QWidget>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

// Starts the window system if needed and makes `widget` a top-level window of a class
// registered with register_window_class (or, when class_name is unknown, of the default
// window procedure). The window goes when the widget is destroyed. Window::none when no
// handle is free.
Window adopt_widget(QWidget* widget, std::string_view class_name);

// What the application asks of its adopted window itself (its menu's Exit, a session
// manager of its own): the request goes through the window's procedure chain, and the
// answer is whether it reached the chain's end, so that the application acts on it. The
// widget's own close events need no call: the platform routes them.
enum class ApplicationRequest { close, system_close, end_session };
bool reaches_application(Window window, ApplicationRequest request);

}  // namespace platform::ui
