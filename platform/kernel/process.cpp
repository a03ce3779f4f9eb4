/*
 * Asks the system for the process id on each call.
 */
#include "platform/kernel/process.h"

#include <unistd.h>

namespace platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace platform
