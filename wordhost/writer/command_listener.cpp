#include "wordhost/writer/command_listener.h"

#include <sys/stat.h>
#include <unistd.h>
#include <com/sun/star/connection/Acceptor.hpp>
#include <com/sun/star/connection/XConnection.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/uno_runtime.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_bridge.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

constexpr std::size_t kLongestCommand = 64;
constexpr auto kListenPatience = std::chrono::seconds(10);
// A sender that has not finished its line by then is cut off, so it cannot hold the listener.
constexpr auto kReadPatience = std::chrono::seconds(2);

bool command_character(sal_Int8 byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_';
}

// The name up to the line end; empty when the sender sent anything else.
std::string read_command(const uno::Reference<css::connection::XConnection>& connection) {
  std::string command;
  uno::Sequence<sal_Int8> byte;
  while (connection->read(byte, 1) == 1) {
    if (byte[0] == '\n') return command;
    if (!command_character(byte[0]) || command.size() == kLongestCommand) return {};
    command += static_cast<char>(byte[0]);
  }
  return {};
}

// read_command, with the connection closed (which ends its read) once the patience is used up.
std::string read_command_in_time(const uno::Reference<css::connection::XConnection>& connection) {
  std::mutex mutex;
  std::condition_variable read;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!read.wait_for(lock, kReadPatience, [&] { return done; })) connection->close();
  });
  std::string command = read_command(connection);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  read.notify_one();
  watchdog.join();
  return command;
}

// The socket file is ours and nobody else may connect to it.
bool private_to_us(const std::string& path) {
  struct stat file {};
  return ::lstat(path.c_str(), &file) == 0 && S_ISSOCK(file.st_mode) && file.st_uid == ::getuid() &&
         (file.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The pipe's socket file is made while this lives, with no rights for group or others from
// the start (the mask is the process's, so it lasts only until the pipe listens).
class PrivateFileMask {
 public:
  PrivateFileMask() : saved_(::umask(077)) {}
  ~PrivateFileMask() { ::umask(saved_); }
  PrivateFileMask(const PrivateFileMask&) = delete;
  PrivateFileMask& operator=(const PrivateFileMask&) = delete;

 private:
  mode_t saved_;
};

}  // namespace

CommandListener::CommandListener(std::string pipe_name, CommandHandler on_command)
    : pipe_name_(std::move(pipe_name)), on_command_(std::move(on_command)) {
  try {
    acceptor_ = css::connection::Acceptor::create(local_uno_context());
  } catch (const uno::Exception& failure) {
    fail("no acceptor: " + std::string(failure.Message.toUtf8().getStr()));
    return;
  }
  {
    const PrivateFileMask mask;
    thread_ = std::thread([this] { serve(); });
    const auto deadline = std::chrono::steady_clock::now() + kListenPatience;
    while (!process_listens_on(::getpid(), pipe_name_)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        fail("nothing listens on the pipe " + pipe_name_);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!private_to_us(pipe_path(pipe_name_))) {
    fail("the pipe " + pipe_path(pipe_name_) + " is not ours alone");
  }
}

std::string CommandListener::error() const {
  std::lock_guard lock(error_mutex_);
  return error_;
}

void CommandListener::fail(const std::string& error) {
  std::lock_guard lock(error_mutex_);
  if (error_.empty()) error_ = error;
}

CommandListener::~CommandListener() {
  stopping_ = true;
  if (acceptor_.is()) acceptor_->stopAccepting();
  if (thread_.joinable()) thread_.join();
}

void CommandListener::serve() {
  const rtl::OUString address = from_utf8(pipe_address(pipe_name_));
  while (!stopping_) {
    try {
      uno::Reference<css::connection::XConnection> connection = acceptor_->accept(address);
      if (!connection.is()) return;  // stopAccepting
      const std::string command = read_command_in_time(connection);
      connection->close();
      if (!command.empty() && !stopping_) on_command_(command);
    } catch (const uno::Exception& failure) {
      if (!stopping_) fail(failure.Message.toUtf8().getStr());
      return;
    }
  }
}

}  // namespace wordhost::writer
