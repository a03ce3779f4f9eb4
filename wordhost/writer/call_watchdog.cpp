/*
 * A thread sleeps until an armed deadline passes and then runs the given action. Arming, disarming
 * and destruction change the shared state under the mutex and wake it to look again.
 */
#include "wordhost/writer/call_watchdog.h"

namespace wordhost::writer {

CallWatchdog::CallWatchdog(std::function<void()> on_overdue)
    : on_overdue_(std::move(on_overdue)), thread_([this] { watch(); }) {}

CallWatchdog::~CallWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CallWatchdog::arm(std::chrono::milliseconds patience) {
  {
    std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + patience;
  }
  changed_.notify_all();
}

void CallWatchdog::disarm() {
  {
    std::lock_guard lock(mutex_);
    deadline_.reset();
  }
  changed_.notify_all();
}

void CallWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, *deadline_) == std::cv_status::timeout && deadline_ &&
               std::chrono::steady_clock::now() >= *deadline_) {
      // Cleared first, so one arming fires once. The action runs unlocked and may therefore arm or
      // disarm without a deadlock.
      deadline_.reset();
      lock.unlock();
      on_overdue_();
      lock.lock();
    }
  }
}

}  // namespace wordhost::writer
