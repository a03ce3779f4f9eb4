// A fixed answer for seconds_since_1970() while the object exists.
#pragma once

#include <cstdint>

#include "platform/kernel/clock.h"

namespace platform {

class FixedClock {
 public:
  explicit FixedClock(std::int64_t seconds);
  ~FixedClock();
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  ClockSource previous_;
};

}  // namespace platform
