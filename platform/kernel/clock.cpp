/*
 * Answers the time through a replaceable function pointer, held in an atomic so that reading and
 * installing may happen on different threads.
 */
#include "platform/kernel/clock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

std::int64_t system_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::atomic<ClockSource> installed_source{system_seconds};

}  // namespace

std::int64_t seconds_since_1970() { return installed_source.load()(); }

ClockSource install_clock_source(ClockSource source) {
  // Null is swapped for the system clock before storing, so the pointer called above is never
  // null.
  return installed_source.exchange(source != nullptr ? source : system_seconds);
}

}  // namespace platform
