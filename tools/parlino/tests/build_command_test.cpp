// `parlino build` and `parlino check` as ./run and a user call them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_process.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using parlino::cli::testing::Outcome;
using parlino::cli::testing::ReadFile;

const std::string kFixture = PARLINO_SOURCE_DIR "/tools/dictbuild/tests/fixture/fixture";

// Each test runs the real program through a shell in a temporary directory of its own and judges
// it by exit code, the two output streams and the files left behind.
class BuildCommand : public ::testing::Test {
 protected:
  // Only the Windows directory is prepared; the data directory is left for the build to create.
  void SetUp() override { fs::create_directory(dir_ / "windows"); }

  // Runs with its own Windows directory and data home, so that settings stay in dir_.
  Outcome Run(const std::string& args) {
    // The assignments before the command hold for that one call. Paths are quoted here, but args
    // is passed to the shell as it stands, so callers quote their own paths.
    return parlino::cli::testing::RunShell("PARLINO_WINDIR='" + (dir_ / "windows").string() + "' XDG_DATA_HOME='" +
                                               (dir_ / "data").string() + "' '" + PARLINO_CLI + "' " + args,
                                           dir_);
  }

  // Must stay declared before dir_, which is initialized from its path; members are initialized in
  // order of declaration.
  parlino::testing::TempDir temp_;
  const fs::path dir_{temp_.path()};
};

TEST_F(BuildCommand, BuildsBothDirectionsPrintsTheSummaryAndSetsTheDirectory) {
  // No --out is given, so the data set lands under XDG_DATA_HOME, in parlino/dict, where the files
  // are looked for below.
  const Outcome outcome = Run("build --from '" + kFixture + "' --progress");
  ASSERT_EQ(0, outcome.exitCode) << outcome.err;
  EXPECT_NE(std::string::npos, outcome.out.find("English-German: 304 keywords"));
  EXPECT_NE(std::string::npos, outcome.out.find("German-English: 304 keywords"));
  EXPECT_NE(std::string::npos, outcome.out.find("engdeu.atx"));
  EXPECT_NE(std::string::npos, outcome.out.find("1 longer than 128 bytes"));
  // Progress belongs on standard error, apart from the summary on standard output.
  EXPECT_NE(std::string::npos, outcome.err.find("writing"));
  EXPECT_NE(std::string::npos, outcome.err.find("100%"));
  const fs::path data = dir_ / "data" / "parlino" / "dict";
  for (const char* name : {"engdeu.idx", "atxoffe.dat", "engdeu.atx", "deueng.idx", "atxoffd.dat", "deueng.atx"}) {
    EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
  }
  // The build has to record its directory in the settings file; the check below is given no --dir
  // and depends on it.
  EXPECT_NE(std::string::npos, ReadFile(dir_ / "windows" / "winword6.ini").find(data.string()));

  const Outcome check = Run("check");  // finds the data set through the setting
  EXPECT_EQ(0, check.exitCode) << check.out << check.err;
  EXPECT_NE(std::string::npos, check.out.find("English-German: 304 keys, 304 records, 304 shipped texts read back"));
  EXPECT_NE(std::string::npos, check.out.find("no problems"));
}

// Runs the same install three times: with nothing built, with everything present, and with one
// file of one direction missing. The setting written beforehand names another directory and must
// survive.
TEST_F(BuildCommand, InstallBuildsOnlyWhatIsMissingAndKeepsAChosenDirectory) {
  std::ofstream(dir_ / "windows" / "winword6.ini") << "[Morvenhal]\nPARLINO-ED=C:\\MINE\n";
  const std::string install =
      "build --install --no-progress --from '" + kFixture + "' --out '" + (dir_ / "d").string() + "'";
  Outcome first = Run(install);
  ASSERT_EQ(0, first.exitCode) << first.err;
  EXPECT_NE(std::string::npos, first.out.find("English-German"));
  // With --no-progress a successful build has nothing to say on standard error.
  EXPECT_TRUE(first.err.empty()) << first.err;
  const Outcome second = Run(install);
  EXPECT_EQ(0, second.exitCode);
  // Nothing was missing, so the second run succeeds without printing a summary.
  EXPECT_TRUE(second.out.empty()) << second.out;
  EXPECT_NE(std::string::npos, ReadFile(dir_ / "windows" / "winword6.ini").find("C:\\MINE"));
  // One lost file is enough to have its direction built again; the other direction, still
  // complete, must not appear in the third summary.
  fs::remove(dir_ / "d" / "deueng.atx");
  const Outcome third = Run(install);
  EXPECT_EQ(0, third.exitCode);
  EXPECT_EQ(std::string::npos, third.out.find("English-German"));
  EXPECT_NE(std::string::npos, third.out.find("German-English"));
}

TEST_F(BuildCommand, FailuresAndUsageErrorsHaveTheirExitCodes) {
  // A directory that was named but holds no data set is a failure, 1, while `check` with neither
  // --dir nor the setting is a usage error, 2. The last case gives a valid direction first, to
  // show that a later bad value is still refused.
  struct Case {
    std::string args;
    int exitCode;
    const char* message;
  } cases[] = {
      {"build --from '" + (dir_ / "nothing").string() + "'", 1, "source missing"},
      {"build --direction sideways", 2, "--direction takes"},
      {"build --bogus", 2, "unknown argument"},
      {"check --dir '" + (dir_ / "empty").string() + "'", 1, "no data set"},
      {"check", 2, "PARLINO-ED"},
      {"check --direction en-de --direction sideways", 2, "--direction takes"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(c.exitCode, outcome.exitCode) << c.args;
    EXPECT_NE(std::string::npos, outcome.err.find(c.message)) << c.args << ": " << outcome.err;
  }
  // None of the refused builds may have left an index in the default directory.
  EXPECT_FALSE(fs::exists(dir_ / "data" / "parlino" / "dict" / "engdeu.idx"));
}

// A build killed midway leaves its working directory, named with its process id; the next
// build removes it, and leaves alone that of a build still running (this test's own id).
TEST_F(BuildCommand, TheNextBuildRemovesWhatAnInterruptedOneLeft) {
  const fs::path out = dir_ / "d";
  const fs::path dead = out / ".dictbuild-engdeu.idx-4194303";  // above any pid this machine gives
  const fs::path running = out / (".dictbuild-engdeu.idx-" + std::to_string(::getpid()));
  fs::create_directories(dead);
  fs::create_directories(running);
  // A file inside makes the directory non-empty, so the build has to remove it with its contents.
  std::ofstream(dead / "engdeu.atx") << "half a file";
  // Builds the direction whose index name, engdeu.idx, is part of both directory names.
  ASSERT_EQ(
      0, Run("build --direction en-de --no-progress --from '" + kFixture + "' --out '" + out.string() + "'").exitCode);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(out / "engdeu.fdx"));
}

TEST_F(BuildCommand, CheckNamesTheDamage) {
  const std::string out = (dir_ / "d").string();
  ASSERT_EQ(0, Run("build --direction en-de --no-progress --from '" + kFixture + "' --out '" + out + "'").exitCode);
  // Opened for reading and writing so that the file keeps its contents; with std::ios::out alone
  // it would be emptied, and the check would meet a different kind of damage.
  std::fstream text(dir_ / "d" / "engdeu.atx", std::ios::in | std::ios::out | std::ios::binary);
  text.seekp(0);
  // Six '0' digits, not zero bytes. They overwrite in place, so the file keeps its size and only
  // the length of the block at offset 0 is wrong.
  text.write("000000", 6);  // the first block's length
  // Closing flushes the change before the other process reads the file.
  text.close();
  const Outcome outcome = Run("check --dir '" + out + "'");
  // The check itself ran, so its finding is expected on standard output, with exit code 1.
  EXPECT_EQ(1, outcome.exitCode);
  EXPECT_NE(std::string::npos, outcome.out.find("problem: record 1: block at 0 has an invalid length")) << outcome.out;
}

}  // namespace
