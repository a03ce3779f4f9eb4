// Which widget shows which window, and back. Internal to the Qt driver.
#pragma once

#include <QWidget>

#include "platform/ui/types.h"

namespace platform::ui::qt {

void bind_widget(Window window, QWidget* widget);
void unbind_widget(Window window);
// nullptr when the window has no live widget.
QWidget* widget_of(Window window);
// The window of a widget, or of the nearest ancestor that is a window's widget (a list's
// viewport belongs to the list); none when there is none.
Window window_of(const QObject* object);
// The window whose widget is exactly this one.
Window window_of_widget(const QObject* object);

}  // namespace platform::ui::qt
