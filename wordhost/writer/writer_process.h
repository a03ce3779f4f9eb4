// A soffice.bin process started by us, known by its PID. It runs on the profile it was given,
// in a session of its own, so that neither a signal to our process group nor our death takes
// it down. Only this process is ever stopped: never a Writer found running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace wordhost::writer {

class WriterProcess {
 public:
  enum class State {
    running,
    // Exited 0 at once: a Writer already running on the profile took our arguments (its
    // single-instance start) and now accepts on our pipe.
    handed_over,
    failed,  // exited otherwise, or could not be started; error() says why
  };

  // Starts soffice.bin with the arguments (after the program name); output goes to log_path.
  // With ends_with_us the kernel kills it when the thread that started it ends.
  WriterProcess(std::vector<std::string> arguments, std::string log_path, bool ends_with_us = false);
  ~WriterProcess();  // stops the process when it still runs
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  // Reaps the process when it ended. The first start on a new profile ends with the restart
  // exit code once the profile is made; the process is then started again, here.
  State poll();
  pid_t pid() const { return pid_; }
  const std::string& error() const { return error_; }

  // SIGTERM, then SIGKILL after the grace period; waits for the process either way.
  void stop(std::chrono::milliseconds grace);
  // Leaves the process running: it is no longer ours to stop.
  void release();

 private:
  void spawn();
  std::vector<std::string> arguments_;
  std::string log_path_;
  bool ends_with_us_ = false;
  pid_t pid_ = -1;
  int restarts_ = 0;
  State state_ = State::failed;
  std::string error_;
};

// The program Writer runs as; the Debian package's soffice script is a wrapper around it.
std::string soffice_program();

}  // namespace wordhost::writer
