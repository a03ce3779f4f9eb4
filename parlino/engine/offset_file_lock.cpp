#include "parlino/engine/offset_file_lock.h"

#include <chrono>
#include <thread>

#include "platform/kernel/dos_error.h"

namespace parlino::engine {
namespace {

// Far beyond any offset file's records, so that it never meets a data byte.
constexpr std::uint32_t kUpdateLockByte = 0xFFFFFFF0u;
constexpr int kLockAttempts = 2000;
constexpr auto kLockPause = std::chrono::milliseconds(1);

}  // namespace

OffsetFileLock::OffsetFileLock(platform::FileHandle file) : file_(file) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const int error = platform::files().lock_byte(file_, kUpdateLockByte);
    if (error == 0) {
      held_ = true;
      return;
    }
    if (error != platform::kDosLockViolation) return;
    std::this_thread::sleep_for(kLockPause);
  }
}

OffsetFileLock::~OffsetFileLock() {
  if (held_) platform::files().unlock_byte(file_, kUpdateLockByte);
}

}  // namespace parlino::engine
