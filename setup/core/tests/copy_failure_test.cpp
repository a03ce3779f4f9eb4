// Each result of the file installation as the copy reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/kernel/file_services.h"
#include "platform/kernel/movable_memory.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "support/installation_fixture.h"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;

// Runs the whole setup once per fault and compares the single message, the outcome and what is
// left behind. The expected texts join the failure's own text with the cancelled line of the
// chosen language, so they also pin which failures stay German in an English run.
TEST_F(InstallationTest, EachInstallationFailureShowsItsTextAndCancelsOrGoesOn) {
  struct Case {
    const char* what;
    bool german;
    // Sets the fault up on the file services; the memory case ignores the argument, since its
    // fault lies in the allocations.
    std::function<void(platform::FaultInjectingFileServices&)> arrange;
    std::string text;  // {install} stands for the installation directory, {disk} for disk 1
    int help_id;
    SetupOutcome outcome;
  };
  // The faults hit engdeu.idx, which is stored compressed: a read failure therefore names
  // "engdeu.id_" on the disk, a full disk "engdeu.idx" at the destination.
  const Case cases[] = {
      {"read fault", true,
       [](auto& f) {
         f.read_failure = {0, 1, platform::kDosReadFault};
       },
       "\nDie Datei <engdeu.id_> konnte nicht gelesen werden, da sie sich nicht im angegebenen Verzeichnis "
       "<{disk}> befindet!\nDie Installation wurde abgebrochen!",
       0, SetupOutcome::cancelled},
      {"read fault, English", false,
       [](auto& f) {
         f.read_failure = {0, 1, platform::kDosReadFault};
       },
       "\nDie Datei <engdeu.id_> konnte nicht gelesen werden, da sie sich nicht im angegebenen Verzeichnis "
       "<{disk}> befindet!\nThe Installation was cancelled!",
       0, SetupOutcome::cancelled},
      {"full disk", true, [](auto& f) { f.disk_space = 100; },
       "\nDie Datei <engdeu.idx> konnte nicht ins Verzeichnis <{install}> kopiert werden, da nicht gen\xfc"
       "gend Festplattenspeicher frei ist.\nDie Installation wurde abgebrochen!",
       0, SetupOutcome::cancelled},
      {"full disk, English", false, [](auto& f) { f.disk_space = 100; },
       "\nNot enough disk space to copy the files!\nThe Installation was cancelled!", 0, SetupOutcome::cancelled},
      {"temporary file left", true,
       [](auto& f) {
         f.write_failure = {0, 1, platform::kDosWriteFault};
         // With the removal failing as well, the temporary file cannot be cleared away, and the
         // text asks the user to delete it.
         f.remove_failure = {0, 1, platform::kDosAccessDenied};
       },
       "\nL\xf6schen Sie die tempor\xe4ren Dateien der Festplatte!\nDie Installation wurde abgebrochen!", 0,
       SetupOutcome::cancelled},
      {"write fault", true,
       [](auto& f) {
         // The same write fault as above, but the removal works, so the copy reports the directory
         // as missing instead.
         f.write_failure = {0, 1, platform::kDosWriteFault};
       },
       "\nDas Verzeichnis <{install}> existiert nicht!\nDie Installation wurde abgebrochen!", 0,
       SetupOutcome::cancelled},
      {"out of memory", false, [](auto&) { platform::fail_next_movable_allocations(1); },
       "\nZu wenig Arbeitspeicher! Schlie\xdf"
       "en Sie eine oder mehrere Anwendungen.\nThe Installation was cancelled!",
       0, SetupOutcome::cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the case without the directory, so that the last check cannot see a file from an
    // earlier one.
    fs::remove_all(install_dir());
    ScriptedShell shell;
    shell.language_button = c.german ? kIdOk : kIdCancel;
    shell.directory = {{kIdOk, install_dir(), {}}};
    // The empty hook is replaced below, once the faulty services it refers to exist.
    shell.copy = {{kIdOk, "", [&] {}}};
    platform::FaultInjectingFileServices faulty;
    // Armed from the copy dialog's step, so that the faults do not strike the directory dialog's
    // file calls.
    shell.copy.front().before = [&] {
      c.arrange(faulty);
      platform::install_file_services(&faulty);
    };
    const SetupOutcome outcome = run(shell);
    // The faulty services end with this pass of the loop, so the global pointer to them has to be
    // cleared first.
    platform::install_file_services(nullptr);
    // Clears a failure that was not used up, which would otherwise hit the next case.
    platform::fail_next_movable_allocations(0);

    std::string expected = c.text;
    // 9 is the length of "{install}", and 6 below that of "{disk}"; a text without the mark is
    // left alone.
    if (const auto at = expected.find("{install}"); at != std::string::npos) expected.replace(at, 9, install_dir());
    if (const auto at = expected.find("{disk}"); at != std::string::npos) expected.replace(at, 6, disk('1'));
    EXPECT_EQ(outcome, c.outcome);
    // One message means that the cancelled line came in the same text and that no closing message
    // followed. ASSERT stops here, as the next lines index the list.
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, expected);
    EXPECT_EQ(shell.messages[0].help_id, c.help_id);
    // finish_installation writes this key, so its absence shows that the cancelled copy did not
    // get that far.
    EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), "<missing>");
    EXPECT_FALSE(fs::exists(install_dir() + "/engdeu.idx"));
  }
}

TEST_F(InstallationTest, AMissingInstallationDirectoryIsReportedAtTheFirstCopy) {
  // The parent "missing" is not there either, so creating the directory fails and the dialog lets
  // the path through as not found.
  const std::string missing = root.file("missing") + "\\install";
  ScriptedShell shell;
  shell.directory = {{kIdOk, missing, {}}};  // a missing part of the path is accepted
  EXPECT_EQ(run(shell), SetupOutcome::cancelled);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text,
            "\nDas Verzeichnis <" + missing + "> existiert nicht!\nDie Installation wurde abgebrochen!");
}

// A file that is in use is skipped with a message, and setup still ends as installed.
TEST_F(InstallationTest, AFileInUseIsReportedAndTheCopyGoesOn) {
  for (const bool german : {true, false}) {
    SCOPED_TRACE(german);
    fs::create_directories(windows());
    const std::string held = windows() + "/werbung.doc";
    std::ofstream(held) << "old";
    platform::FileHandle holder = platform::kNoFile;
    // The exclusive handle stays open during the run, which is what makes the copy find the file
    // in use.
    ASSERT_EQ(platform::files().open(held, platform::Access::read_only, platform::Share::exclusive, holder), 0);
    ScriptedShell shell;
    shell.language_button = german ? kIdOk : kIdCancel;
    shell.directory = {{kIdOk, install_dir(), {}}};
    shell.disk_prompt = {ok_on_second_disk([this] { insert_second_disk(); })};

    EXPECT_EQ(run(shell), SetupOutcome::installed);
    // Closed before the file is read again below, since the handle shares it with nobody.
    platform::files().close(holder);
    // The message about the held file comes first, then the closing message of run_setup.
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_EQ(shell.messages[0].text, german ? "\nDie Datei <werbung.doc> ist in Gebrauch! Diese Datei konnte nicht "
                                               "kopiert werden."
                                             : "\nThe file <werbung.doc> is in use!");
    EXPECT_EQ(shell.messages[0].help_id, 999);
    std::ifstream in(held);
    std::string content;
    in >> content;
    // The old content shows that the held file was not replaced.
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(fs::exists(install_dir() + "/deueng.atx"));
    // Moves the second disk away again, so that the pass for the other language meets the disk
    // prompt too.
    fs::rename(disk('2'), root.file("aside/disk2"));
  }
}

}  // namespace
}  // namespace setup::testing
