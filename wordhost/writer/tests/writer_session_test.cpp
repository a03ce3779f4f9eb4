// How the Writer is come by and left: our own one stopped by its PID, a running one attached
// to and left running, Writer killed under us, and our own death while Writer holds our edits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "support/headless_writer.h"
#include "support/spawned_child.h"
#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/writer_documents.h"

extern char** environ;

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using Clock = std::chrono::steady_clock;
using testing::HeadlessWriter;

constexpr auto kPatience = std::chrono::seconds(90);

using testing::process_exists;

// Waits until the process listens on its single-instance pipe, i.e. takes a second start's
// arguments.
bool await_single_instance_pipe(WriterProcess& process) {
  const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_";
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline && process.poll() == WriterProcess::State::running) {
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix + "SingleOfficeIPC_") &&
          process_listens_on(process.pid(), name.substr(prefix.size()))) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(WriterSession, OwnWriterListensPrivatelyAndIsStoppedByItsPid) {
  HeadlessWriter writer;
  auto session = writer.open();
  ASSERT_TRUE(session->started_by_us());
  const pid_t pid = session->writer_pid();
  EXPECT_TRUE(process_listens_on(pid, session->pipe_name()));
  struct stat pipe_file {};
  ASSERT_EQ(::stat(pipe_path(session->pipe_name()).c_str(), &pipe_file), 0);
  EXPECT_TRUE(S_ISSOCK(pipe_file.st_mode));
  EXPECT_EQ(pipe_file.st_uid, ::getuid());
  EXPECT_EQ(pipe_file.st_mode & (S_IWGRP | S_IWOTH), 0U) << "others could connect";

  // A second client of the same profile finds it accepting and does not own it.
  auto second = writer.open();
  EXPECT_FALSE(second->started_by_us());
  EXPECT_EQ(second->writer_pid(), -1);
  second.reset();
  EXPECT_TRUE(process_exists(pid));
  EXPECT_TRUE(session->alive());

  session.reset();
  EXPECT_FALSE(process_exists(pid));
}

TEST(WriterSession, AttachesToARunningWriterAndLeavesItRunning) {
  HeadlessWriter writer;
  const std::string user_profile = writer.dir().file("user-profile");
  {
    // The profile made beforehand: a first start ends in a restart, which would let the
    // second start below find nobody to hand over to.
    WriterOptions making = writer.options();
    making.private_profile = user_profile;
    std::string error;
    ASSERT_TRUE(WriterSession::open(making, error)) << error;
  }
  WriterProcess users_writer(
      {testing::profile_argument(user_profile), "--headless", "--norestore", "--nologo", "--nodefault"},
      writer.dir().file("user-writer.log"), true);
  ASSERT_TRUE(await_single_instance_pipe(users_writer)) << users_writer.error();

  WriterOptions options = writer.options();
  options.user_profile = user_profile;
  std::string error;
  auto session = WriterSession::open(options, error);
  ASSERT_TRUE(session) << error;
  EXPECT_FALSE(session->started_by_us());
  EXPECT_TRUE(process_listens_on(users_writer.pid(), session->pipe_name()));
  EXPECT_FALSE(std::filesystem::exists(options.private_profile));

  {
    WriterDocuments documents(std::move(session), true);
    documents.new_document();
    documents.insert_text(QStringLiteral("attached"));
    documents.select_all();
    EXPECT_EQ(documents.selected_text().toStdString(), "attached");
  }
  EXPECT_EQ(users_writer.poll(), WriterProcess::State::running);
}

TEST(WriterSession, WriterKilledMidSessionIsReportedAndNothingHangs) {
  HeadlessWriter writer;
  WriterDocuments documents(writer.open(), true);
  documents.new_document();
  documents.insert_text(QStringLiteral("doomed"));
  const pid_t pid = documents.session().writer_pid();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);

  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!documents.writer_lost() && Clock::now() < deadline) {
    documents.has_document();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(documents.writer_lost());
  EXPECT_FALSE(documents.has_document());
  EXPECT_FALSE(documents.move(DocumentMove::word_left, 1));
  documents.select_word();
  EXPECT_EQ(documents.selected_text(), QString());
  documents.insert_text(QStringLiteral("lost"));
  EXPECT_EQ(documents.open_document(QString::fromStdString(writer.dir().file("profile/parlino-writer.log"))),
            kNoDocument);

  std::string error;
  ASSERT_TRUE(documents.reconnect(writer.options(), error)) << error;
  EXPECT_FALSE(process_exists(pid));
  EXPECT_NE(documents.session().writer_pid(), pid);
  EXPECT_FALSE(documents.writer_lost());
  EXPECT_FALSE(documents.has_document());
  documents.new_document();
  EXPECT_TRUE(documents.has_document());
}

// Writer quitting while the bridge answers one of its calls: the bridge's write into the
// closed pipe must fail and end the bridge, not end our process by SIGPIPE (a socket whose
// reader is gone stands in for the pipe; the timing of a real quit cannot be forced).
TEST(WriterSession, AWriteIntoAPipeWhoseReaderIsGoneFailsOnceConnected) {
  HeadlessWriter writer;
  const auto session = writer.open();
  ASSERT_TRUE(session);
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ::close(ends[1]);
  errno = 0;
  EXPECT_EQ(::write(ends[0], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[0]);
}

TEST(WriterSession, AHangingWriterCountsAsGoneOnceThePatienceIsUsedUp) {
  HeadlessWriter writer;
  WriterOptions options = writer.options();
  options.call_patience = std::chrono::seconds(2);
  std::string error;
  auto session = WriterSession::open(options, error);
  ASSERT_TRUE(session) << error;
  const pid_t pid = session->writer_pid();
  WriterDocuments documents(std::move(session), true);
  documents.new_document();
  ASSERT_TRUE(documents.has_document());

  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(testing::wait_until_stopped(pid));
  const auto start = Clock::now();
  EXPECT_FALSE(documents.has_document());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(documents.writer_lost());
  documents.insert_text(QStringLiteral("nothing waits"));
  ::kill(pid, SIGCONT);
}

// The client of OurDeathLeavesWriterAndTheEditedDocumentIntact, killed on scope exit.
class EditingClient {
 public:
  EditingClient(const std::string& profile, const std::string& document) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const std::string program = PARLINO_WRITER_EDIT_CHILD;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(profile.c_str()),
                    const_cast<char*>(document.c_str()), nullptr};
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    output_ = output[0];
  }
  ~EditingClient() {
    kill();
    if (output_ >= 0) ::close(output_);
  }

  bool await_ready(std::chrono::milliseconds patience) {
    std::string said;
    const auto deadline = Clock::now() + patience;
    while (said.find("ready") == std::string::npos && Clock::now() < deadline) {
      pollfd readable{output_, POLLIN, 0};
      if (::poll(&readable, 1, 100) <= 0) continue;
      char buffer[64];
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) return false;
      said.append(buffer, static_cast<std::size_t>(got));
    }
    return said.find("ready") != std::string::npos;
  }

  void kill() { testing::kill_and_reap(pid_); }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

TEST(WriterSession, OurDeathLeavesWriterAndTheEditedDocumentIntact) {
  HeadlessWriter writer;
  auto session = writer.open();
  const pid_t pid = session->writer_pid();
  const std::string path = writer.dir().file("letter.odt");
  testing::make_document(*session, path, "I would like a big house.");

  EditingClient client(writer.options().private_profile, path);
  ASSERT_TRUE(client.await_ready(kPatience));
  client.kill();  // gone, its sockets closed, on return

  EXPECT_TRUE(process_exists(pid));
  ASSERT_TRUE(session->alive());
  {
    const auto document = testing::find_document(*session, path);
    ASSERT_TRUE(document.is());
    EXPECT_TRUE(uno::Reference<css::util::XModifiable>(document, uno::UNO_QUERY_THROW)->isModified());
    EXPECT_EQ(testing::document_text(document).toStdString(), "Edited: I would like a big house.");
  }

  // Our own Writer holding unsaved work outlives the session; the test then stops it by PID.
  session.reset();
  EXPECT_TRUE(process_exists(pid));

  // Closing the document calls the dead client's close listeners: Writer drops them and goes on.
  // (A new bridge to the same Writer maps its objects onto the proxies of an old bridge still
  // referenced; none is left by now.)
  auto attached = writer.open();
  const auto edited = testing::find_document(*attached, path);
  ASSERT_TRUE(edited.is());
  uno::Reference<css::util::XCloseable>(edited, uno::UNO_QUERY_THROW)->close(true);
  EXPECT_FALSE(testing::find_document(*attached, path).is());
  EXPECT_TRUE(attached->alive());
  EXPECT_TRUE(process_exists(pid));
  attached.reset();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace wordhost::writer
