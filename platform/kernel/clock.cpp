#include "platform/kernel/clock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

std::atomic<bool> clock_fixed{false};
std::atomic<std::int64_t> fixed_time{0};

}  // namespace

std::int64_t seconds_since_1970() {
  if (clock_fixed.load()) return fixed_time.load();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void set_clock_for_testing(std::optional<std::int64_t> fixed_seconds) {
  fixed_time.store(fixed_seconds.value_or(0));
  clock_fixed.store(fixed_seconds.has_value());
}

}  // namespace platform
