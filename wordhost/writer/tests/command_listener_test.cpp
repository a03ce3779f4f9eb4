// The command pipe: its socket file is the user's alone, and a sender that never ends its
// line cannot hold the listener.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <com/sun/star/connection/Connector.hpp>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "wordhost/writer/command_listener.h"
#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/uno_runtime.h"
#include "wordhost/writer/uno_text.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

// Collects commands on the listener's thread and lets the test's thread wait for them; the mutex
// guards the list between the two.
class Received {
 public:
  void add(const std::string& command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
    arrived_.notify_all();
  }
  std::vector<std::string> await(std::size_t count, std::chrono::seconds patience) {
    std::unique_lock lock(mutex_);
    // The result of the wait is ignored on purpose: after a timeout the caller gets what has
    // arrived so far, and its comparison shows the difference.
    arrived_.wait_for(lock, patience, [&] { return commands_.size() >= count; });
    return commands_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> commands_;
};

void send_line(const std::string& pipe_name, const std::string& line) {
  uno::Reference<css::connection::XConnection> connection =
      css::connection::Connector::create(local_uno_context())->connect(from_utf8("pipe,name=" + pipe_name));
  connection->write(
      uno::Sequence<sal_Int8>(reinterpret_cast<const sal_Int8*>(line.data()), static_cast<sal_Int32>(line.size())));
  connection->close();
}

// A connection to the pipe's socket that sends part of a line and then nothing; -1 on failure.
int connect_silently(const std::string& pipe_name) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = pipe_path(pipe_name);
  // One byte less than the array is copied into the zeroed address, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  // No line end follows, so the listener goes on reading after these four characters.
  if (::write(socket, "Dict", 4) != 4) {
    ::close(socket);
    return -1;
  }
  // The caller owns the open socket and must close it.
  return socket;
}

TEST(CommandListener, ThePipeIsTheUsersAloneAndASilentSenderIsCutOff) {
  const std::string pipe_name = "parlino_listener_test_" + std::to_string(::getpid());
  Received received;
  // With no mask inherited, the missing group and other rights checked below can only come from
  // the listener itself.
  const mode_t mask = ::umask(0);  // the loosest mask a caller may have
  // Received is declared before the listener, so it outlives the thread that calls this handler.
  CommandListener listener(pipe_name, [&](const std::string& command) { received.add(command); });
  ::umask(mask);
  ASSERT_TRUE(listener.listening()) << listener.error();
  struct stat file {};
  ASSERT_EQ(::stat(pipe_path(pipe_name).c_str(), &file), 0);
  EXPECT_TRUE(S_ISSOCK(file.st_mode));
  EXPECT_EQ(file.st_uid, ::getuid());
  EXPECT_EQ(file.st_mode & (S_IRWXG | S_IRWXO), 0U);

  // The silent sender connects first and occupies the listener, which serves one connection at a
  // time; the complete line sent next has to wait until the first is cut off.
  const int silent = connect_silently(pipe_name);
  ASSERT_NE(silent, -1);
  send_line(pipe_name, "DictionaryEnglish\n");
  // Exactly one command may arrive: the unfinished "Dict" must be dropped, not handed over. The 30
  // seconds leave ample room for the listener's 2 second read limit.
  EXPECT_EQ(received.await(1, std::chrono::seconds(30)), std::vector<std::string>{"DictionaryEnglish"});
  ::close(silent);
}

}  // namespace
}  // namespace wordhost::writer
