/*
 * Installs a clock source that answers one fixed number of seconds, and puts the previous source
 * back on destruction.
 */
#include "platform/kernel/testing/fixed_clock.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<std::int64_t> fixed_seconds{0};

std::int64_t fixed_answer() { return fixed_seconds.load(); }

}  // namespace

FixedClock::FixedClock(std::int64_t seconds) {
  // Stored before the source is installed, so that the source never answers with an earlier value.
  fixed_seconds.store(seconds);
  previous_ = install_clock_source(fixed_answer);
}

FixedClock::~FixedClock() { install_clock_source(previous_); }

}  // namespace platform
