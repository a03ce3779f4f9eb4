/*
 * Checks how the welcome dialog chooses the source directory and which results its buttons give.
 * Each case starts in a chosen directory, initialises the dialog and reads the choice from the
 * state. The fixture returns to the old directory afterwards, because the current directory is
 * shared by the whole process.
 */
#include "setup/core/welcome_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "setup/core/text_dialog_window.h"
#include "testing/temp_dir.h"

namespace setup {
namespace {

class WelcomeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    previous_ = ::getcwd(cwd, sizeof cwd);
    std::filesystem::create_directories(dir.file("medium"));
    std::filesystem::create_directories(dir.file("elsewhere"));
  }
  void TearDown() override { EXPECT_EQ(::chdir(previous_.c_str()), 0); }

  parlino::testing::TempDir dir;
  std::string previous_;
};

TEST_F(WelcomeDialogTest, TheMediumIsTheCurrentDirectoryOrElseTheProgramsWhenItHoldsSetupInf) {
  dir.write("medium/setup.inf", "[APPLICATION]\n");
  struct Case {
    const char* started_in;
    std::string program_directory;
    std::string source;
  };
  // Only "medium" holds setup.inf. The current directory wins when it has the file, then the
  // program's directory. If neither has it, or the program's directory is empty, the current
  // directory stays.
  const Case cases[] = {
      {"medium", dir.file("elsewhere"), dir.file("medium")},
      {"elsewhere", dir.file("medium"), dir.file("medium")},
      {"elsewhere", dir.file("elsewhere"), dir.file("elsewhere")},
      {"elsewhere", "", dir.file("elsewhere")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.started_in) + " " + c.program_directory);
    // This must precede on_init(), which reads the current directory.
    ASSERT_EQ(::chdir(dir.file(c.started_in).c_str()), 0);
    SetupState state;
    WelcomeDialog welcome(state, c.program_directory);
    TextDialogWindow window;
    welcome.on_init(window);
    EXPECT_EQ(state.source_directory, c.source);
    EXPECT_EQ(state.setup_inf, c.source + "\\setup.inf");
    EXPECT_EQ(welcome.on_command(window, kIdOk), 1);
    EXPECT_EQ(welcome.on_command(window, kIdQuit), 0);
    EXPECT_EQ(welcome.on_command(window, kIdHelp), std::nullopt);
  }
}

}  // namespace
}  // namespace setup
