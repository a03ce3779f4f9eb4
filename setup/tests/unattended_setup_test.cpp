// The setup program itself, run unattended from a distribution folder it was copied into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "setup/distribution/distribution_folder.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using parlino::testing::ProgramRun;

// Builds a two-disk distribution afresh for each test and runs the setup program copied into it as
// a separate process. Source files, Windows directory, Word directory and target all lie in the
// same temporary directory.
class UnattendedSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.file("winword"));
    fs::create_directories(dir.file("originals"));
    fs::create_directories(dir.file("windows"));
    // Long enough to take several 64 KiB chunks to compress; the different ending shows a copy
    // that was cut short.
    dir.write("originals/engdeu.atx", std::string(300000, 'e') + "end");
    dir.write("originals/libparlino.so", "add-in");
    dir.write("originals/arialph.ttr", "font");
    setup::distribution::Manifest manifest;
    // The program is copied along with its two libraries, as the tests start it from disk 1 and
    // not from where it was built.
    manifest.programs = {PARLINO_SETUP_PROGRAM, PARLINO_KERNEL_LIBRARY, PARLINO_UI_LIBRARY};
    manifest.files = {{'0', '1', "engdeu.atx", dir.file("originals/engdeu.atx")},
                      {'2', '1', "arialph.ttr", dir.file("originals/arialph.ttr")},
                      {'3', '2', "libparlino.so", dir.file("originals/libparlino.so")}};
    setup::distribution::write_distribution(manifest, dir.file("dist"));
    // A host settings directory, so that no run makes "\START" at the root.
    ASSERT_TRUE(platform::write_profile_string("Microsoft Word", "INI-PATH", dir.file("winword"), settings_file()));
  }

  // Lies in the directory that run() passes as PARLINO_WINDIR, so the tests prepare and read the
  // settings that setup itself works with.
  std::string settings_file() const { return dir.file("windows/winword6.ini"); }
  std::string setting(std::string_view key) const {
    // The default is a text that setup does not write, so an absent key can be told from an empty
    // value.
    return platform::read_profile_string("Morvenhal", key, "<missing>", 1000, settings_file());
  }

  // Runs the distribution's own copy of setup, started in `cwd`.
  ProgramRun run(const std::string& cwd, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{dir.file("dist/disk1/setup")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The variables redirect the Windows directory and the user's data directory, where the font
    // is installed, into the temporary directory.
    return parlino::testing::run_program(
        {command, cwd, {{"PARLINO_WINDIR", dir.file("windows")}, {"XDG_DATA_HOME", dir.file("data")}}});
  }

  parlino::testing::TempDir dir;
};

TEST_F(UnattendedSetupTest, InstallsEverythingFromBothDisksInEnglish) {
  // The working directory holds no setup.inf, so setup has to find the distribution by the place
  // it lies in itself.
  const ProgramRun result = run(dir.path(), {"--unattended", "--lang", "en", "--dir", dir.file("product")});
  EXPECT_EQ(result.status, 0) << result.output;
  // The question comes in both languages, since it is asked before one is chosen; the messages
  // after it are English only.
  EXPECT_EQ(result.output,
            "In welcher Sprache möchten Sie die Dialoge?\n\nWhich language would you like to use for the dialogs?\n"
            "Please insert the diskette labelled PARLINO 2/2\n"
            "\nThe installation was succesfully finished!\n");
  EXPECT_EQ(dir.read("product/engdeu.atx"), std::string(300000, 'e') + "end");
  // Destination 2 ends up in the system directory and 3 in Word's START directory. The font
  // arrives twice: as the .ttr file listed in setup.inf and as a .ttf among the user's fonts.
  EXPECT_EQ(dir.read("windows/system/arialph.ttr"), "font");
  EXPECT_EQ(dir.read("winword/START/libparlino.so"), "add-in");
  EXPECT_EQ(dir.read("data/fonts/arialph.ttf"), "font");
  EXPECT_EQ(setting("Language"), "ENGLISH");
  EXPECT_EQ(setting("PARLINO-ED"), dir.file("product"));
}

TEST_F(UnattendedSetupTest, ARelativeDirectoryIsTakenFromWhereSetupWasStarted) {
  const ProgramRun result = run(dir.path(), {"--unattended", "--lang", "de", "--dir", "product"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(dir.read("product/engdeu.atx"), std::string(300000, 'e') + "end");
  // The setting holds the absolute path, although the option was given as "product".
  EXPECT_EQ(setting("PARLINO-ED"), dir.file("product"));
  EXPECT_EQ(setting("Language"), "GERMAN");
}

TEST_F(UnattendedSetupTest, WithoutTheSecondDiskTheInstallationIsCancelled) {
  // Only the file of disk 2 is now out of reach; setup.inf and the other two files are on disk 1.
  fs::remove_all(dir.file("dist/disk2"));
  const ProgramRun result = run(dir.file("dist/disk1"), {"--unattended", "--lang", "de", "--dir", dir.file("product")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Bitte legen Sie die Diskette mit folgender Beschriftung ein: PARLINO 2/2\n"
                               "Die Installation wurde abgebrochen!\n"),
            std::string::npos)
      << result.output;
  // Cancelling does not undo the copy: the file from disk 1 stays, while the setting for the
  // directory has not been written.
  EXPECT_EQ(dir.read("product/engdeu.atx"), std::string(300000, 'e') + "end");
  EXPECT_EQ(setting("PARLINO-ED"), "<missing>");
}

// Quotes and spaces in the directories reach setup as they are.
TEST_F(UnattendedSetupTest, DirectoriesWithQuotesAreTakenAsTheyAre) {
  // The working directory has a quote in its name as well, so both the start directory and the
  // --dir value are covered.
  std::filesystem::create_directories(dir.file("it's here"));
  const ProgramRun result =
      run(dir.file("it's here"), {"--unattended", "--lang", "en", "--dir", dir.file("the 'product\"")});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(dir.read("the 'product\"/engdeu.atx"), std::string(300000, 'e') + "end");
  EXPECT_EQ(setting("PARLINO-ED"), dir.file("the 'product\""));
}

TEST_F(UnattendedSetupTest, RefusesUnknownUse) {
  // In turn: an answer without --unattended, a language other than de or en, an unknown option,
  // and --dir without its value. All must end with status 2 and the usage text, unlike a cancelled
  // installation, which ends with 1.
  const std::vector<std::string> uses[] = {
      {"--lang", "en"}, {"--unattended", "--lang", "fr"}, {"--unattended", "--bogus"}, {"--unattended", "--dir"}};
  for (const std::vector<std::string>& arguments : uses) {
    const ProgramRun result = run(dir.path(), arguments);
    EXPECT_EQ(result.status, 2) << ::testing::PrintToString(arguments) << "\n" << result.output;
    EXPECT_NE(result.output.find("usage: setup"), std::string::npos);
  }
}

}  // namespace
