// The processes a test spawns: whether one still runs, and ending one for good.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

namespace wordhost::writer::testing {

inline bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0; }

// Kills the child and reaps it, so it is gone (its sockets closed) on return; pid becomes -1.
inline void kill_and_reap(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) continue;
  pid = -1;
}

}  // namespace wordhost::writer::testing
