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

}  // namespace platform::ui
