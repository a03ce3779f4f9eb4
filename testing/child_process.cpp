/*
 * Forks a child and joins it to the parent by two pipes, one for each direction, with a Channel on
 * either side. The constructor returns only in the parent; the child runs the body and then leaves
 * through _exit. wait closes the parent's sending end before it reaps the child, and the
 * destructor calls it too, so a repeated call finds pid_ at -1 and returns -1.
 */
#include "testing/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace parlino::testing {

void Channel::send(int value) {
  if (::write(write_fd_, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    throw std::runtime_error("pipe write failed");
  }
}

int Channel::receive() {
  int value = 0;
  ssize_t n;
  do {
    n = ::read(read_fd_, &value, sizeof value);
  } while (n < 0 && errno == EINTR);
  // End of file, an error and a short read all give -1000, so tests should not send that number as
  // a value.
  return n == static_cast<ssize_t>(sizeof value) ? value : -1000;
}

ChildProcess::ChildProcess(const std::function<void(Channel&)>& body) {
  int down[2];
  int up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    // The parent's ends are closed first: if the child kept its copy of down[1], its own receive
    // would never see the end of the pipe.
    Channel child_side(down[0], up[1]);
    int status = 0;
    try {
      body(child_side);
    } catch (...) {
      // The exception must stop here, or the child would unwind into its copy of the caller's
      // code.
      status = 2;
    }
    ::_exit(status);
  }
  ::close(down[0]);
  ::close(up[1]);
  to_child_ = down[1];
  from_child_ = up[0];
  channel_ = Channel(from_child_, to_child_);
}

int ChildProcess::wait() {
  if (pid_ < 0) return -1;
  ::close(to_child_);  // a child still waiting for a message sees the end and finishes
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  ::close(from_child_);
  // A child ended by signal 9 gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBy + WTERMSIG(status);
}

ChildProcess::~ChildProcess() { wait(); }

}  // namespace parlino::testing
