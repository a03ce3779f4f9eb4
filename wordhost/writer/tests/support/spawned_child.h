// The processes a test spawns: whether one still runs, and ending one for good.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace wordhost::writer::testing {

inline bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0; }

// Kills the child and reaps it, so it is gone (its sockets closed) on return; pid becomes -1.
inline void kill_and_reap(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) continue;
  pid = -1;
}

// Waits until the process is stopped by a signal (state "T" in /proc), at most ten seconds:
// a stop signal is only taken when the process is next scheduled.
inline bool wait_until_stopped(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto name_end = line.rfind(')');
    if (name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace wordhost::writer::testing
