// The extension that brings an add-in's menu and toolbar into Writer: what it holds, and a
// headless Writer with it installed by unopkg (as another user when we are root) forwarding a
// menu command to our listener.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/frame/XController.hpp>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "support/headless_writer.h"
#include "wordhost/writer/command_listener.h"
#include "wordhost/writer/extension_install.h"
#include "wordhost/writer/uno_runtime.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_documents.h"
#include "wordhost/writer/writer_extension.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Serves as both uid and gid in the chown calls below; it has to be the account that runuser names
// as nobody, or unopkg could not write its profile.
constexpr uid_t kNobody = 65534;

// The add-in used by the tests. German (2) stands before English (1) in the menu, so finding
// English first in the result shows that the number decides the order and not the place in the
// list.
WriterAddinUi parlino_ui() {
  WriterAddinUi ui;
  ui.menu_title = QStringLiteral("&Parlino");
  ui.menu_items = {{"DictionaryGerman", QStringLiteral("Dictionary &German/English"), 2, QImage()},
                   {"DictionaryEnglish", QStringLiteral("Dictionary &English/German"), 1, QImage()}};
  ui.toolbar_title = QStringLiteral("Parlino");
  QImage face(16, 15, QImage::Format_RGB32);
  // A QImage made from a size has uninitialised pixels, so it is filled before use.
  face.fill(Qt::red);
  ui.toolbar_buttons = {{"DictionaryEnglish", QStringLiteral("E"), 1, face},
                        {"DictionaryGerman", QStringLiteral("D"), 2, QImage()},
                        {"MorvenhalWerbung", QStringLiteral("R"), 3, QImage()}};
  return ui;
}

// Runs a Python script with one argument and returns what it prints. Both are put between single
// quotes for the shell, so neither may contain one; the scripts here use double quotes only. The
// exit status is dropped: a script that fails shows up as output that does not match.
std::string python(const std::string& script, const std::string& argument) {
  const std::string command = "/usr/bin/python3 -c '" + script + "' '" + argument + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

TEST(WriterExtension, HoldsTheItemsAndTheForwardingBasic) {
  parlino::testing::TempDir dir;
  const std::string oxt = dir.file("parlino.oxt");
  std::string error;
  ASSERT_TRUE(write_extension(parlino_ui(), oxt, error)) << error;
  // namelist() gives the entries in archive order, so this fixes their order as well as their
  // names.
  EXPECT_EQ(python("import sys, zipfile; print(\" \".join(zipfile.ZipFile(sys.argv[1]).namelist()))", oxt),
            "META-INF/manifest.xml description.xml Addons.xcu Parlino/script.xlb Parlino/dialog.xlb "
            "Parlino/Commands.xba\n");
  const std::string addons =
      python("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(\"Addons.xcu\").decode())", oxt);
  // Qt marks the access key with an ampersand, Writer with a tilde: "&Parlino" has to arrive as
  // "~Parlino".
  EXPECT_THAT(addons, HasSubstr("<value>~Parlino</value>"));
  EXPECT_LT(addons.find("Dictionary ~English/German"), addons.find("Dictionary ~German/English"));
  // The URL stands inside XML, so the ampersand between its parameters is escaped.
  EXPECT_THAT(addons, HasSubstr("vnd.sun.star.script:Parlino.Commands.MorvenhalWerbung?language=Basic&amp;"
                                "location=application"));
  // The first button's face as a Windows bitmap; the others show their text.
  EXPECT_THAT(addons, HasSubstr("<node oor:name=\"org.parlino.writer.face1\""));
  // The value is hexadecimal text; 424D is "BM", the two letters a bitmap file begins with.
  EXPECT_THAT(addons, HasSubstr("<prop oor:name=\"ImageSmall\" oor:type=\"xs:hexBinary\"><value>424D"));
  // Only one of the three buttons has an image, so there must be no second face.
  EXPECT_EQ(addons.find("org.parlino.writer.face2"), std::string::npos);
  const std::string basic = python(
      "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(\"Parlino/Commands.xba\").decode())",
      oxt);
  // The names of menu and toolbar together, two of which occur in both. The module is XML too,
  // hence the escaped quotes around the Basic string.
  for (const char* command : {"DictionaryEnglish", "DictionaryGerman", "MorvenhalWerbung"}) {
    EXPECT_THAT(basic, HasSubstr(std::string("Sub ") + command + "\n  Forward(&quot;" + command + "&quot;)"));
  }

  WriterAddinUi bad = parlino_ui();
  // A command name becomes the name of a Sub and part of a quoted Basic string. This one has
  // spaces, a quote and a bracket that would break out of both, so the whole extension must be
  // refused.
  bad.toolbar_buttons.push_back({"Rm -rf\")", QStringLiteral("X"), 4, QImage()});
  EXPECT_FALSE(write_extension(bad, dir.file("bad.oxt"), error));
  EXPECT_THAT(error, HasSubstr("not a command name"));
}

TEST(WriterExtension, UnopkgIsNotRunAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root";
  std::string error;
  // Neither path exists, so a failure alone would prove little; the word "root" in the error shows
  // which check refused.
  EXPECT_FALSE(install_extension("/nonexistent.oxt", "/nonexistent", error));
  EXPECT_THAT(error, HasSubstr("root"));
}

// Hands commands from the listener's callback to the waiting test, with mutex_ guarding the list.
// Nothing is taken out again, so a later await() also returns the commands that an earlier one
// saw.
class ReceivedCommands {
 public:
  void add(const std::string& command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
    arrived_.notify_all();
  }
  std::vector<std::string> await(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Commands that came before the call count too, as the condition is tested before waiting.
    // After 30 seconds the list is returned as it is, so a lost command ends in a failed
    // comparison and not in a hang.
    arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return commands_.size() >= count; });
    return commands_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> commands_;
};

// Writes bytes straight to the listener's pipe, past Writer and its Basic, so that a test can send
// what no menu item would. It needs only our local UNO context.
void send_raw(const std::string& pipe_name, const std::string& bytes) {
  uno::Reference<css::connection::XConnection> connection =
      css::connection::Connector::create(local_uno_context())->connect(from_utf8("pipe,name=" + pipe_name));
  connection->write(
      uno::Sequence<sal_Int8>(reinterpret_cast<const sal_Int8*>(bytes.data()), static_cast<sal_Int32>(bytes.size())));
  connection->close();
}

// A listener on a pipe of its own, named to the Writer that the test starts next.
class ForwardingWriter {
 public:
  // Writer inherits the variable when it is started, so this object must exist before the session
  // is opened. The PID in the pipe name keeps test processes running side by side apart. The
  // callback holds this, so the object must stay where it was made.
  ForwardingWriter()
      : pipe_name_("parlino_test_commands_" + std::to_string(::getpid())),
        listener_(pipe_name_, [this](const std::string& command) { received_.add(command); }) {
    ::setenv(kCommandPipeVariable, pipe_name_.c_str(), 1);
  }

  // The menu items are in Writer's configuration, and their commands (and only well-formed
  // names) reach the listener.
  void expect_commands_forwarded(std::unique_ptr<WriterSession> session) {
    // A failed ASSERT returns from this function only, which is why the function has to be void.
    ASSERT_TRUE(listener_.listening()) << listener_.error();
    // Asked before the session is moved into the documents object below; after that it is reached
    // through documents.session().
    EXPECT_THAT(testing::addon_menu_titles(*session),
                ElementsAre("~Parlino", "Dictionary ~English/German", "Dictionary ~German/English"));

    WriterDocuments documents(std::move(session), true);
    documents.new_document();
    const auto document = testing::only_text_document(documents.session());
    ASSERT_TRUE(document.is());
    const uno::Reference<uno::XInterface> frame = document->getCurrentController()->getFrame();
    testing::dispatch(documents.session(), frame, command_url("DictionaryEnglish").c_str());
    EXPECT_THAT(received_.await(1), ElementsAre("DictionaryEnglish"));

    // Sent ahead of the next good command: if the listener passed it on, it would turn up in the
    // list and the exact comparison below would fail.
    send_raw(pipe_name_, "rm -rf /\n");
    testing::dispatch(documents.session(), frame, command_url("MorvenhalWerbung").c_str());
    EXPECT_THAT(received_.await(2), ElementsAre("DictionaryEnglish", "MorvenhalWerbung"));
  }

 private:
  std::string pipe_name_;
  // Declared before listener_, so it is built before the callback can run and destroyed only after
  // the listener is gone.
  ReceivedCommands received_;
  CommandListener listener_;
};

// Installs into a profile that no Writer is using yet, then starts Writer on that profile.
TEST(WriterExtension, MenuCommandInWriterReachesOurProcess) {
  testing::HeadlessWriter writer;
  const std::string oxt = writer.dir().file("parlino.oxt");
  std::string error;
  ASSERT_TRUE(write_extension(parlino_ui(), oxt, error)) << error;

  const std::string profile = writer.dir().file("extension-profile");
  std::vector<std::string> run_as;
  if (::geteuid() == 0) {
    // unopkg as nobody, into a profile nobody may write; Writer then runs on it as root again.
    const std::string home = writer.dir().file("nobody-home");
    std::filesystem::create_directories(profile);
    std::filesystem::create_directories(home);
    // Lets nobody enter the directory, read the extension and reach the two directories made
    // above, without being able to write beside them.
    ASSERT_EQ(::chmod(writer.dir().path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(profile.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
    // HOME is set explicitly so that the command uses a directory nobody owns and not the home
    // inherited from root. When we are not root, run_as stays empty.
    run_as = {"runuser", "-u", "nobody", "--", "env", "HOME=" + home};
  }
  ASSERT_TRUE(install_extension(oxt, profile, error, run_as)) << error;
  if (::geteuid() == 0) {
    // Recursive, because the files unopkg created belong to nobody as well, not just the
    // directory.
    ASSERT_EQ(std::system(("chown -R 0:0 '" + profile + "'").c_str()), 0);
  }

  // Has to come before WriterSession::open, which starts the Writer that reads the variable.
  ForwardingWriter forwarding;
  WriterOptions options = writer.options();
  options.private_profile = profile;
  auto session = WriterSession::open(options, error);
  ASSERT_TRUE(session) << error;
  forwarding.expect_commands_forwarded(std::move(session));
}

// Here Writer is already running when the extension arrives, and the install goes through the
// session, with no other user involved even for root.
TEST(WriterExtension, InstalledIntoTheRunningWriterItForwardsToo) {
  testing::HeadlessWriter writer;
  const std::string oxt = writer.dir().file("parlino.oxt");
  std::string error;
  ASSERT_TRUE(write_extension(parlino_ui(), oxt, error)) << error;
  // Made before writer.open(), since the environment of a started process can no longer be changed
  // from here.
  ForwardingWriter forwarding;
  auto session = writer.open();
  ASSERT_TRUE(install_extension(*session, oxt, error)) << error;
  forwarding.expect_commands_forwarded(std::move(session));
  // The first session was handed over and ended with the call above, so a new one is opened to
  // check that a missing file is reported as a failure.
  EXPECT_FALSE(install_extension(*writer.open(), writer.dir().file("missing.oxt"), error));
}

}  // namespace
}  // namespace wordhost::writer
