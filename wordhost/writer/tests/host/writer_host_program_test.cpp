// The program itself: `wordhost --writer` attached to the user's Writer (started here, headless,
// on the user's profile), the lookup window open over a document the user has changed, killed
// by SIGKILL. Writer keeps running with the document intact, and closing the document (which
// calls the dead program's close listeners) goes on as usual.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "parlino/settings/shared_settings.h"
#include "platform/kernel/profile.h"
#include "support/headless_writer.h"
#include "support/scoped_environment.h"
#include "support/spawned_child.h"
#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/writer_extension.h"

extern char** environ;

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(60);

using testing::process_exists;

template <typename Condition>
bool wait_until(Condition condition) {
  const auto deadline = Clock::now() + kPatience;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// wordhost --writer FILE in the environment given (added to ours); killed on scope exit.
class WordhostProgram {
 public:
  WordhostProgram(const std::string& file, const std::vector<std::string>& settings, const std::string& log) {
    std::vector<std::string> environment(settings);
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = WORDHOST_PROGRAM, writer = "--writer", document = file;
    char* argv[] = {program.data(), writer.data(), document.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~WordhostProgram() { kill(); }
  pid_t pid() const { return pid_; }
  void kill() { testing::kill_and_reap(pid_); }

 private:
  pid_t pid_ = -1;
};

TEST(WordhostWriterProgram, KilledWithTheLookupWindowOpenLeavesWriterAndTheChangedDocumentIntact) {
  testing::HeadlessWriter writer;
  const std::string config = writer.dir().file("config");
  const std::string windows = writer.dir().file("windows");
  const std::string pipe = "parlino_test_program_" + std::to_string(::getpid());
  // The program's settings: the real data sets and the built add-in.
  testing::ScopedEnvironment environment;
  environment.set("PARLINO_WINDIR", windows);
  parlino::settings::WriteDictionaryDirectory(PARLINO_ADDIN_DATA);
  ASSERT_TRUE(platform::write_profile_string("Microsoft Word", "STARTUP-PATH", PARLINO_STARTUP_DIR, "winword6.ini"));
  environment.set(kCommandPipeVariable, pipe);  // Writer's Basic sends there

  // The user's Writer, on the user's profile.
  WriterOptions options = writer.options();
  options.private_profile = config + "/libreoffice/4";
  std::string error;
  auto session = WriterSession::open(options, error);
  ASSERT_TRUE(session) << error;
  const pid_t writer_pid = session->writer_pid();
  const std::string path = writer.dir().file("letter.odt");
  testing::make_document(*session, path, "I would like a big house.");

  WordhostProgram program(path,
                          {"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + writer.dir().file("data"),
                           "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"},
                          writer.dir().file("wordhost.log"));
  ASSERT_GT(program.pid(), 0);
  ASSERT_TRUE(wait_until([&] { return process_listens_on(program.pid(), pipe); }));
  uno::Reference<css::frame::XModel> document;
  ASSERT_TRUE(wait_until([&] { return (document = testing::find_document(*session, path)).is(); }));

  // The user types, then picks the dictionary from Writer's menu.
  const uno::Reference<css::text::XText> text =
      uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW)->getText();
  text->insertString(text->getStart(), "Edited: ", false);
  const auto program_log = [&] {
    std::ifstream log(writer.dir().file("wordhost.log"));
    return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  };
  // The program's extension is in Writer once the menu is (the configuration has no node before).
  ASSERT_TRUE(wait_until([&] {
    try {
      return testing::addon_menu_titles(*session).size() == 3;
    } catch (const uno::Exception&) {
      return false;
    }
  })) << program_log();
  testing::dispatch(*session, document->getCurrentController()->getFrame(), command_url("DictionaryEnglish").c_str());
  // The window has the word at the cursor selected by then.
  ASSERT_TRUE(wait_until([&] {
    return !uno::Reference<css::text::XTextViewCursorSupplier>(document->getCurrentController(), uno::UNO_QUERY_THROW)
                ->getViewCursor()
                ->isCollapsed();
  })) << program_log();

  // Gone, its sockets closed, when kill returns; Writer then meets the dead bridge on its own.
  const pid_t program_pid = program.pid();
  program.kill();
  EXPECT_FALSE(process_exists(program_pid));
  EXPECT_TRUE(process_exists(writer_pid));
  ASSERT_TRUE(session->alive());
  EXPECT_TRUE(uno::Reference<css::util::XModifiable>(document, uno::UNO_QUERY_THROW)->isModified());
  EXPECT_EQ(testing::document_text(document).toStdString(), "Edited: I would like a big house.");

  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
  document.clear();
  EXPECT_FALSE(testing::find_document(*session, path).is());
  EXPECT_TRUE(session->alive());
  EXPECT_TRUE(process_exists(writer_pid));
}

}  // namespace
}  // namespace wordhost::writer
