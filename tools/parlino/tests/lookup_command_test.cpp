// `parlino lookup` and the interactive prompt: the friendly forms of a lookup.
#include <unistd.h>

#include <cstdlib>

#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

using LookupCommand = DictionaryCli;

// Case does not matter for a hit: "House" finds [house] and "usa" finds [USA], each titled as the
// keyword is spelled. "hous" is no keyword, so the exit code is 4 and the list begins one key
// above the first match, at "hour". Comparing find() with 0 demands that the output starts with
// the text.
TEST_F(LookupCommand, ShowsTheExactEntryOrTheRowsAroundTheWord) {
  const Outcome exact = Run("lookup --lang en House");
  EXPECT_EQ(0, exact.exitCode);
  EXPECT_EQ(0u, exact.out.find("Dictionary entry [house]:\n"));
  const Outcome usa = Run("lookup --lang en usa");
  EXPECT_EQ(0u, usa.out.find("Dictionary entry [USA]:\n"));
  const Outcome near = Run("lookup --lang en hous");
  EXPECT_EQ(4, near.exitCode);
  EXPECT_EQ(0u, near.out.find("  hour\n  house\n"));
}

// The setting that leads to the data set is in winword6.ini, which the build in SetUp wrote; with
// the file gone and no --dir given, the message has to name the setting.
TEST_F(LookupCommand, WithoutADataSetTheMissingSettingIsNamed) {
  fs::remove(root_ / "windows" / "winword6.ini");
  const Outcome outcome = Run("lookup --lang de house");
  EXPECT_EQ(3, outcome.exitCode);
  EXPECT_NE(std::string::npos, outcome.err.find("PARLINO-ED")) << outcome.err;
}

// The index is still there, so this is told apart from a missing data set: same exit code 3, but
// the whole of standard error is this one message.
TEST_F(LookupCommand, AnIndexWithoutItsOffsetFileIsAnIncorrectInstallation) {
  fs::remove(DataFile("atxoffe.dat"));
  const Outcome outcome = Run("lookup --lang en house");
  EXPECT_EQ(3, outcome.exitCode);
  EXPECT_EQ("The installation is incorrect! Run <Setup> again.\n", outcome.err);
}

// The index is overwritten with 200 NUL bytes, so the file opens but its content is useless. Both
// runs exit with 3; the DEBUG setting decides only which of the two messages appears, never both.
TEST_F(LookupCommand, ADamagedIndexIsFatalAndInDebugModeOnlyTheLibrarysBoxSpeaks) {
  WriteFile(DataFile("engdeu.idx"), std::string(200, '\0'));
  const Outcome plain = Run("lookup --lang en house");
  EXPECT_EQ(3, plain.exitCode);
  EXPECT_EQ(0u, plain.err.find("Fatal Error(C")) << plain.err;
  EXPECT_EQ(std::string::npos, plain.err.find("Molba Error"));

  const fs::path ini = root_ / "windows" / "winword6.ini";
  // The line is appended to the existing content, because the same file holds the setting that
  // locates the data set.
  WriteFile(ini, ReadFile(ini) + "DEBUG=1\n");
  const Outcome debug = Run("lookup --lang en house");
  EXPECT_EQ(3, debug.exitCode);
  EXPECT_NE(std::string::npos, debug.err.find("Molba Error")) << debug.err;
  EXPECT_EQ(std::string::npos, debug.err.find("Fatal Error(C"));
}

// A shared installation the user may read but not write: lookups work and keep no
// statistics; changes are refused naming the file. Root writes any file, so as root the
// commands run as nobody.
TEST_F(LookupCommand, AReadOnlyDataSetIsReadWithoutStatisticsAndRefusesChanges) {
  const bool root = ::geteuid() == 0;
  // Permission bits do not stop root, so without setpriv to change the user the refusals below
  // could not occur, and the test is skipped.
  if (root && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
  // The entry has to be saved before write permission is taken away; its text is what the
  // read-only lookup must show.
  ASSERT_EQ(0, Run("user save house --text 'mein Haus'").exitCode);
  // Everything becomes readable for other users, and directories also get the execute bit, without
  // which their files can't be reached. Only the entries directly in data lose write permission;
  // the directory itself keeps its bits.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
    fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::others_exec, fs::perm_options::add);
    if (entry.path().parent_path() == root_ / "data") {
      fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
  // The recursive iterator yields what lies below root_ but not root_ itself, so the top directory
  // needs its own call.
  fs::permissions(root_, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  fs::permissions(root_ / "windows", fs::perms::all, fs::perm_options::add);
  const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const auto runReadOnly = [&](const std::string& args) {
    // The assignment stands before setpriv, which hands its environment on to parlino. The shell
    // opens the redirected stream files before setpriv starts, so they belong to the user running
    // the test.
    return RunShell("PARLINO_WINDIR='" + (root_ / "windows").string() + "' " + as + "'" + PARLINO_CLI + "' " + args,
                    root_ / "windows");
  };
  const std::string offsets = ReadFile(DataFile("atxoffe.dat"));
  const Outcome looked = runReadOnly("lookup --lang en house");
  EXPECT_EQ(0, looked.exitCode) << looked.err;
  EXPECT_EQ("User entry [house]:\nmein Haus\n", looked.out);
  // Comparing the whole file catches a write to any record, not just to the one for house.
  EXPECT_EQ(offsets, ReadFile(DataFile("atxoffe.dat")));  // no lookup statistics written
  for (const char* change : {"user save house --text x", "user add --yes Neuwort", "user clear house"}) {
    const Outcome refused = runReadOnly(std::string(change) + " --lang en");
    EXPECT_EQ(1, refused.exitCode) << change << "\n" << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("read-only here: " + DataFile("engdeu.idx").string()))
        << change << "\n"
        << refused.err;
  }
  EXPECT_EQ(offsets, ReadFile(DataFile("atxoffe.dat")));
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "data")) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
}

// A file the user may not read: after the product's message the platform's cause and the file.
TEST_F(LookupCommand, AFileThatCannotBeReadIsNamedWithTheCause) {
  const bool root = ::geteuid() == 0;
  if (root && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
    fs::permissions(entry.path(),
                    fs::perms::others_read | (entry.is_directory() ? fs::perms::others_exec : fs::perms::none),
                    fs::perm_options::add);
  }
  fs::permissions(root_, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  fs::permissions(root_ / "windows", fs::perms::all, fs::perm_options::add);
  const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // One file at a time loses its read permission and gets it back at the end of the pass, so the
  // second pass blames the index and not the offset file again.
  for (const char* name : {"atxoffe.dat", "engdeu.idx"}) {
    fs::permissions(DataFile(name), fs::perms::group_read | fs::perms::others_read, fs::perm_options::remove);
    const Outcome outcome = RunShell(
        "PARLINO_WINDIR='" + (root_ / "windows").string() + "' " + as + "'" + PARLINO_CLI + "' lookup --lang en house",
        root_ / "windows");
    EXPECT_EQ(3, outcome.exitCode) << name;
    EXPECT_NE(std::string::npos, outcome.err.find("  permission denied: " + DataFile(name).string())) << outcome.err;
    fs::permissions(DataFile(name), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  }
}

// The commands come from a file, not a terminal, so no prompt is printed. An unknown command is
// reported and the session goes on to :quit, still ending with 0. The two spaces before "0 house
// music" mark an unselected row, where a selected one has "> ".
TEST_F(LookupCommand, TheInteractivePromptLooksUpAndMoves) {
  const Outcome session = Run("interactive --lang en", "house\n:down\n:1\n:bogus\n:quit\n");
  EXPECT_EQ(0, session.exitCode) << session.err;
  EXPECT_NE(std::string::npos, session.out.find("> 0 house\n")) << session.out;
  EXPECT_NE(std::string::npos, session.out.find("Dictionary entry [house]:\n"));
  EXPECT_NE(std::string::npos, session.out.find("\n  0 house music\n"));  // after :down, unselected
  EXPECT_EQ(std::string::npos, session.out.find("> \n")) << "no prompt without a terminal";
  EXPECT_NE(std::string::npos, session.out.find("unknown command :bogus"));
}

// The input ends without :quit, and that ends the session normally too. "entry [" is part of both
// the "Dictionary entry [" and "User entry [" titles, so its absence rules out either kind of
// entry.
TEST_F(LookupCommand, TheInteractivePromptNamesAWordThatIsNoKeywordAndShowsNoNeighboursEntry) {
  const Outcome session = Run("interactive --lang en", "wentx\n");
  EXPECT_EQ(0, session.exitCode) << session.err;
  EXPECT_NE(std::string::npos, session.err.find("\"wentx\" is not a keyword")) << session.err;
  EXPECT_NE(std::string::npos, session.out.find("  window\n")) << session.out;
  EXPECT_EQ(std::string::npos, session.out.find("entry [")) << session.out;
}

}  // namespace
}  // namespace parlino::cli::testing
