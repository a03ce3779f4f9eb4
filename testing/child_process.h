// A forked child that runs a function and talks to the test through two pipes, so that
// tests across processes are sequenced by messages, never by waiting for time to pass.
#pragma once

#include <sys/types.h>

#include <functional>

namespace parlino::testing {

// One end of the conversation: whole ints, in order.
class Channel {
 public:
  Channel(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  void send(int value);
  // The next value; -1000 when the other side has gone.
  int receive();

 private:
  int read_fd_;
  int write_fd_;
};

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(Channel&)>& body);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // wait() reports a child ended by a signal as kKilledBy + the signal's number.
  static constexpr int kKilledBy = 128;

  Channel& channel() { return channel_; }
  // Waits for the child; its exit status (0 when its body returned, 2 when it threw).
  int wait();

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  Channel channel_{-1, -1};
};

}  // namespace parlino::testing
