// A deadline for calls into Writer. A UNO call waits for Writer's answer as long as it takes;
// a Writer that hangs (stopped, or stuck) would hold our user-interface thread for ever. While
// armed, the watchdog runs its action once the patience is used up: the bridge closes, which
// ends the waiting call with an exception.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace wordhost::writer {

class CallWatchdog {
 public:
  explicit CallWatchdog(std::function<void()> on_overdue);
  ~CallWatchdog();
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  void arm(std::chrono::milliseconds patience);
  void disarm();

 private:
  void watch();
  std::function<void()> on_overdue_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace wordhost::writer
