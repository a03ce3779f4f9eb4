// The current time, as the system stores it: seconds since 1 January 1970 (UTC).
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

std::int64_t seconds_since_1970();

// For tests: a fixed answer for seconds_since_1970(); std::nullopt returns to the real clock.
void set_clock_for_testing(std::optional<std::int64_t> fixed_seconds);

}  // namespace platform
