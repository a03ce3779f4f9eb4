// The product as a user gets it: setup installs it unattended from the distribution folder
// into an empty Windows directory, and the word processor started afterwards loads the
// add-in from the start-up directory (with MOLBAWIN from the system directory), shows the
// dictionary in its Tools menu, and the dictionary opens on the installed data sets in the
// installed phonetic font, which fontconfig lists too.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFontInfo>
#include <QMenu>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/kernel/profile.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace parlino::addin {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

using parlino::testing::ProgramRun;
using parlino::testing::run_program;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host paths of the libraries mapped into a process.
std::string mapped_files(pid_t pid) { return read_file("/proc/" + std::to_string(pid) + "/maps"); }

// The files a process of ours has open.
std::vector<std::string> open_files() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    files.push_back(fs::read_symlink(entry.path(), ignored).string());
  }
  return files;
}

class InstalledProduct : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"windows", "winword", "data", "cache"}) fs::create_directories(root_.file(directory));
    // The user's data and caches (the font directory, fontconfig's cache) stay in the test's.
    setenv("XDG_DATA_HOME", root_.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", root_.file("cache").c_str(), 1);
    setenv("PARLINO_WINDIR", windows().c_str(), 1);
    // The word processor's settings directory, whose START is the start-up directory.
    ASSERT_TRUE(platform::write_profile_string("Microsoft Word", "INI-PATH", root_.file("winword"),
                                               windows() + "/winword6.ini"));
  }
  void TearDown() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "PARLINO_WINDIR"}) unsetenv(name);
  }
  std::string windows() const { return root_.file("windows"); }
  std::string installation() const { return root_.file("x"); }
  std::string startup() const { return root_.file("winword/START"); }
  std::string setting(std::string_view section, std::string_view key) const {
    return platform::read_profile_string(section, key, "<missing>", 1000, windows() + "/winword6.ini");
  }
  void Install() {
    const ProgramRun setup = run_program(
        {{"./setup", "--unattended", "--lang", "en", "--dir", installation()}, PARLINO_TEST_DIST_DIR "/disk1", {}});
    ASSERT_EQ(setup.status, 0) << setup.output;
    EXPECT_THAT(setup.output, HasSubstr("The installation was succesfully finished!"));
    // The second disk is asked for once, and the first never again.
    EXPECT_THAT(setup.output, HasSubstr("Please insert the diskette labelled PARLINO 2/2\n"));
    EXPECT_THAT(setup.output, ::testing::Not(HasSubstr("PARLINO 1/2")));
  }

  parlino::testing::TempDir root_;
};

TEST_F(InstalledProduct, SetupInstallsEveryFileWhereItBelongsWithItsSettingsAndFont) {
  Install();
  const std::string system = windows() + "/system";
  const std::pair<std::string, std::string> installed[] = {
      // The data sets as they were packed (other tests open the shared ones meanwhile).
      {installation() + "/engdeu.atx", PARLINO_TEST_DIST_DIR "_originals/engdeu.atx"},
      {installation() + "/deueng.idx", PARLINO_TEST_DIST_DIR "_originals/deueng.idx"},
      {startup() + "/libparlino.so", PARLINO_STARTUP_DIR "/libparlino.so"},
      {system + "/arialph.ttr", PARLINO_STARTUP_DIR "/ZudidIduvidez.ttf"},
      {root_.file("data/fonts/arialph.ttf"), PARLINO_STARTUP_DIR "/ZudidIduvidez.ttf"},
  };
  for (const auto& [path, original] : installed) {
    SCOPED_TRACE(path);
    const std::string bytes = read_file(path);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == read_file(original));
  }
  EXPECT_TRUE(fs::exists(system + "/libmolbawin.so"));
  EXPECT_EQ(setting("Morvenhal", "PARLINO-ED"), installation());
  EXPECT_EQ(setting("Morvenhal", "Language"), "ENGLISH");
  EXPECT_EQ(setting("Microsoft Word", "STARTUP-PATH"), root_.file("winword") + "\\START");
  EXPECT_EQ(platform::read_profile_string("fonts", "Zudid Iduvidez (TrueType)", "", 100, "win.ini"), "ARIALPH.FOT");
  // fontconfig, and so every program of the user, has the font.
  const ProgramRun fonts = run_program({{"fc-list", ":", "family"}, "", {}});
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  EXPECT_THAT(fonts.output, HasSubstr("Zudid Iduvidez"));
}

TEST_F(InstalledProduct, TheWordProcessorStartedAfterwardsLoadsTheAddinAndMolbawinFromTheSystemDirectory) {
  Install();
  const std::string errors = root_.file("wordhost.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char program[] = WORDHOST_PROGRAM;
  char* arguments[] = {program, nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, arguments, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The host loads its add-ins once its window is up; under the sanitizers that may take a while.
  const std::string addin = startup() + "/libparlino.so";
  const std::string molbawin = windows() + "/system/libmolbawin.so";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  std::string maps;
  int status = 0;
  bool running = true;
  while (std::chrono::steady_clock::now() < deadline) {
    maps = mapped_files(pid);
    if (maps.find(addin) != std::string::npos && maps.find(molbawin) != std::string::npos) break;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      running = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (running) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(running) << read_file(errors);
  EXPECT_THAT(maps, HasSubstr(addin));
  EXPECT_THAT(maps, HasSubstr(molbawin));
  EXPECT_THAT(read_file(errors), ::testing::Not(HasSubstr("add-in not loaded"))) << read_file(errors);
}

TEST_F(InstalledProduct, TheDictionaryOpensOnTheInstalledDataSetsInTheInstalledFont) {
  Install();
  testing::AddinHost host(testing::AddinHost::Installed{windows()});
  EXPECT_TRUE(host.LoadFailures().empty()) << host.LoadFailures().front().toStdString();
  std::vector<QString> items;
  for (QAction* action : host.window().menu_titled("Tools")->actions()) items.push_back(action->text());
  EXPECT_THAT(items, Contains(QStringLiteral("Dictionary &English/German")));
  EXPECT_THAT(items, Contains(QStringLiteral("Dictionary &German/English")));

  host.OpenDocument(QStringLiteral("a big house"), QStringLiteral("house"));
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_NE(host.Dialog(), platform::ui::Window::none);
  EXPECT_EQ(host.ControlText(1008), "house");
  ASSERT_FALSE(host.ListRows().empty());
  EXPECT_EQ(host.ListRows()[0], "house");
  EXPECT_THAT(host.ControlTextUtf8(1019).toStdString(), HasSubstr("Haus"));
  std::vector<std::string> installed_open;
  for (const std::string& file : open_files()) {
    if (file.rfind(installation() + "/", 0) == 0) installed_open.push_back(fs::path(file).filename().string());
  }
  EXPECT_THAT(installed_open, Contains("engdeu.idx"));
  // The entry with its transcription is drawn in the phonetic font itself, not a stand-in.
  const QFontInfo pane_font(platform::ui::testing::widget(host.Control(1019))->font());
  EXPECT_EQ(pane_font.family(), QStringLiteral("Zudid Iduvidez"));
  platform::ui::testing::save_shot(host.Dialog(), "installed_lookup_house");
  host.Click(2);
}

}  // namespace
}  // namespace parlino::addin
