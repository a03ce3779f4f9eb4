// The kernel's message boxes shown as real boxes. Internal to the Qt driver.
#pragma once

#include "platform/kernel/message_box.h"

namespace platform::ui::qt {

platform::MessageBoxBackend& platform_message_box();

}  // namespace platform::ui::qt
