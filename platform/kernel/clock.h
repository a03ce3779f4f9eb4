// The current time, as the system stores it: seconds since 1 January 1970 (UTC).
#pragma once

#include <cstdint>

namespace platform {

std::int64_t seconds_since_1970();

// Where seconds_since_1970 takes its answer: the system clock unless another source is
// installed (a test's fixed time). Returns the source it replaces; nullptr restores the
// system clock.
using ClockSource = std::int64_t (*)();
ClockSource install_clock_source(ClockSource source);

}  // namespace platform
