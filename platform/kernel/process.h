// The running process, as the system numbers it.
#pragma once

#include <cstdint>

namespace platform {

// A child made by fork() has an id of its own, so state it inherits can be told apart from
// state it made.
std::uint32_t current_process_id();

}  // namespace platform
