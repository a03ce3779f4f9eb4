#include "wordhost/writer/command_listener.h"

#include <unistd.h>
#include <com/sun/star/connection/Acceptor.hpp>
#include <com/sun/star/connection/XConnection.hpp>

#include <chrono>

#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/uno_runtime.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_bridge.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

constexpr std::size_t kLongestCommand = 64;
constexpr auto kListenPatience = std::chrono::seconds(10);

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

}  // namespace

CommandListener::CommandListener(std::string pipe_name, CommandHandler on_command)
    : pipe_name_(std::move(pipe_name)), on_command_(std::move(on_command)) {
  try {
    acceptor_ = css::connection::Acceptor::create(local_uno_context());
  } catch (const uno::Exception& failure) {
    error_ = "no acceptor: " + std::string(failure.Message.toUtf8().getStr());
    return;
  }
  thread_ = std::thread([this] { serve(); });
  const auto deadline = std::chrono::steady_clock::now() + kListenPatience;
  while (!process_listens_on(::getpid(), pipe_name_)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = "nothing listens on the pipe " + pipe_name_;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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
      const std::string command = read_command(connection);
      connection->close();
      if (!command.empty() && !stopping_) on_command_(command);
    } catch (const uno::Exception& failure) {
      if (!stopping_ && error_.empty()) error_ = failure.Message.toUtf8().getStr();
      return;
    }
  }
}

}  // namespace wordhost::writer
