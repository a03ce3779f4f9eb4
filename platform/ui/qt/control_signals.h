// What a control tells its parent: Qt's signals become the command messages (and scroll
// messages) the system sends. Internal to the Qt driver.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/ui/types.h"

namespace platform::ui::qt {

void connect_control_signals(Window window, QWidget* widget);
// A command message with the control's id and the notification code, sent to its parent.
void notify_parent(Window control, std::uint16_t code);

}  // namespace platform::ui::qt
