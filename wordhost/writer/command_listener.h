// The receiving end of the extension's forwarding: a UNO acceptor on the user's named pipe,
// on a thread of its own. Each connection brings one command name and a line end; the name is
// handed over on the listener's thread (the host posts it to its own event loop, where the
// command runs, so Writer's dispatch has long returned). The pipe's socket file is the user's
// alone from the moment it is made; a sender that keeps its line unfinished is cut off.
#pragma once

#include <com/sun/star/connection/XAcceptor.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace wordhost::writer {

class CommandListener {
 public:
  using CommandHandler = std::function<void(const std::string& command)>;

  // Listening once the constructor returns, unless error() says otherwise.
  CommandListener(std::string pipe_name, CommandHandler on_command);
  ~CommandListener();
  CommandListener(const CommandListener&) = delete;
  CommandListener& operator=(const CommandListener&) = delete;

  bool listening() const { return error().empty(); }
  // The first failure, set on either thread; empty while listening.
  std::string error() const;

 private:
  void serve();
  void fail(const std::string& error);
  std::string pipe_name_;
  CommandHandler on_command_;
  css::uno::Reference<css::connection::XAcceptor> acceptor_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex error_mutex_;
  std::string error_;
  std::thread thread_;
};

}  // namespace wordhost::writer
