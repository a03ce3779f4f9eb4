/*
 * Runs soffice.bin as a child process and follows it until it ends or is let go. The constructor
 * calls spawn(), which leaves either a PID with State::running or an error with State::failed;
 * poll() turns the child's exit into a state and may spawn again. After stop() or release() the
 * PID is cleared and the state is failed, so later poll() and stop() calls touch no process.
 */
#include "wordhost/writer/writer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace wordhost::writer {
namespace {

// soffice.bin's exit code asking its launcher to start it again (after making a new profile).
constexpr int kRestartExit = 81;
// With 3, the child is started at most four times; a fourth exit with 81 counts as a failure.
constexpr int kMaxRestarts = 3;

}  // namespace

std::string soffice_program() { return std::string(PARLINO_LO_PROGRAM) + "/soffice.bin"; }

WriterProcess::WriterProcess(std::vector<std::string> arguments, std::string log_path, bool ends_with_us)
    : arguments_(std::move(arguments)), log_path_(std::move(log_path)), ends_with_us_(ends_with_us) {
  spawn();
}

WriterProcess::~WriterProcess() { stop(std::chrono::seconds(5)); }

void WriterProcess::spawn() {
  // Everything the child needs is prepared before fork: between fork and exec only
  // async-signal-safe calls are allowed, and other threads may hold the allocator's lock.
  const std::string program = soffice_program();
  // These pointers borrow from program and arguments_, so neither may change before the fork;
  // execv needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int log = ::open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // If the parent died between fork and prctl, no death signal would ever come; a changed parent
    // PID reveals that, and the child quits.
    if (ends_with_us_ && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)) ::_exit(126);
    ::dup2(null_input, 0);
    ::dup2(log >= 0 ? log : null_input, 1);
    ::dup2(log >= 0 ? log : null_input, 2);
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (log >= 0) ::close(log);
  if (null_input >= 0) ::close(null_input);
  if (pid < 0) {
    state_ = State::failed;
    error_ = std::string("cannot start ") + program + ": " + std::strerror(errno);
    return;
  }
  pid_ = pid;
  state_ = State::running;
}

WriterProcess::State WriterProcess::poll() {
  if (state_ != State::running) return state_;
  int status = 0;
  const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
  if (reaped == 0) return state_;
  // Once reaped, the PID may be reused by the kernel, so it must not be signalled again; a restart
  // sets a new one.
  pid_ = -1;
  if (reaped < 0) {
    state_ = State::failed;
    error_ = std::string("lost the Writer process: ") + std::strerror(errno);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kRestartExit && restarts_ < kMaxRestarts) {
    ++restarts_;
    spawn();
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    state_ = State::handed_over;
  } else {
    state_ = State::failed;
    error_ = WIFEXITED(status) ? "Writer exited with code " + std::to_string(WEXITSTATUS(status))
                               : "Writer ended by signal " + std::to_string(WTERMSIG(status));
  }
  return state_;
}

void WriterProcess::stop(std::chrono::milliseconds grace) {
  if (poll() != State::running) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  int status = 0;
  // This waitpid also reaps the child, so only the SIGKILL path needs the second, blocking wait.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  state_ = State::failed;
  error_ = "Writer was stopped";
}

void WriterProcess::release() {
  pid_ = -1;
  state_ = State::failed;
  error_ = "Writer was left running";
}

}  // namespace wordhost::writer
