// Whole installations through setup's procedures with scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel/font_resources.h"
#include "platform/kernel/profile.h"
#include "setup/core/setup_texts.h"
#include "support/installation_fixture.h"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged, which the comparisons with binary originals need. A file that cannot be
// opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> texts_of(const std::vector<ShownMessage>& messages) {
  std::vector<std::string> texts;
  for (const ShownMessage& message : messages) texts.push_back(message.text);
  return texts;
}

// The full German run: the proposed directory is accepted, the disk 1 files are copied, and the
// prompt for disk 2 stays open through one failed OK before the copy goes on.
TEST_F(InstallationTest, InstallsFromTwoDisksWithThePromptWaitingForTheSecond) {
  ScriptedShell shell;
  // The empty edit text leaves the edit alone, so OK accepts what on_init proposed.
  shell.directory = {{kIdOk, "", {}}};  // the proposal
  // Both presses name the same folder. It is absent at the first and moved into place just before
  // the second.
  shell.disk_prompt = {ok_on_second_disk(), ok_on_second_disk([this] { insert_second_disk(); })};

  EXPECT_EQ(run(shell), SetupOutcome::installed);

  EXPECT_EQ(shell.question, std::string(kLanguageQuestion));
  EXPECT_EQ(shell.proposed_directory, root.file("winword") + "\\PARLINO");
  EXPECT_EQ(state.installation_directory, root.file("winword") + "\\PARLINO");
  // One label for two presses shows that the same prompt stayed open and was not shown again.
  EXPECT_EQ(shell.disk_labels, std::vector<std::string>{"PARLINO 2/2"});
  EXPECT_EQ(shell.proposed_disk_folder, disk('1'));
  EXPECT_EQ(shell.disk_presses, 2);  // the first OK found no disk and kept the prompt
  ASSERT_EQ(shell.messages.size(), 1u);
  // The literal is split after \xdf because the following "e" is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  EXPECT_EQ(shell.messages[0].text,
            "\nDie Installation wurde erfolgreich abgeschlo\xdf"
            "en! \tStarten Sie nun Winword.");
  EXPECT_EQ(shell.messages[0].help_id, 0);

  const std::string installation = root.file("winword/PARLINO");
  const std::string startup = root.file("winword/START");
  for (const OriginalFile& file : originals) {
    SCOPED_TRACE(file.name);
    // Files for destination '0' went to the accepted proposal here, whereas installed_path() would
    // look for them in install_dir().
    const std::string path = file.destination == '0' ? installation + "/" + file.name : installed_path(file, startup);
    EXPECT_EQ(read_file(path), file.bytes);
  }
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), state.installation_directory);
  EXPECT_EQ(settings("Morvenhal", "Language"), "GERMAN");
  EXPECT_EQ(settings("Morvenhal", "TranslateFile"), state.installation_directory + "\\tralate.txt");
  EXPECT_EQ(settings("Microsoft Word", "STARTUP-PATH"), root.file("winword") + "\\START");
  // The font is registered by its .fot resource, and that resource in turn names the .ttr file in
  // the system directory. Both links are checked, then the copy in the user's font directory is
  // compared with the installed file.
  EXPECT_EQ(platform::read_profile_string("fonts", "Zudid Iduvidez (TrueType)", "", 100, "win.ini"), "ARIALPH.FOT");
  EXPECT_EQ(platform::font_resource_truetype_file(system() + "/arialph.fot"), system() + "\\arialph.ttr");
  EXPECT_EQ(read_file(root.file("data/fonts/arialph.ttf")), read_file(system() + "/arialph.ttr"));
  EXPECT_EQ(shell.copy_window.item_text(kMainText, 1000),
            "Bitte haben Sie  etwas Geduld, die Komponenten werden gerade installiert.");
  // The copy window keeps its last texts, and deueng.atx is the last file of the usual
  // distribution.
  EXPECT_EQ(shell.copy_window.item_text(kDestinationText, 1000), state.installation_directory + "\\deueng.atx");
}

// Cancelling does not undo the copy: engdeu.atx from disk 1 stays, deueng.atx from disk 2 never
// arrives, and neither the settings nor the font entry are written.
TEST_F(InstallationTest, CancelAtTheDiskPromptKeepsTheFilesCopiedAndWritesNoSettings) {
  ScriptedShell shell;
  shell.directory = {{kIdOk, install_dir(), {}}};
  // The first OK finds no folder because insert_second_disk() is not called, so the prompt is
  // still open to receive Cancel.
  shell.disk_prompt = {ok_on_second_disk(), {kIdCancel, "", {}}};

  EXPECT_EQ(run(shell), SetupOutcome::cancelled);

  EXPECT_EQ(texts_of(shell.messages), std::vector<std::string>{"Die Installation wurde abgebrochen!"});
  EXPECT_EQ(shell.messages[0].help_id, 0);
  EXPECT_EQ(read_file(install_dir() + "/engdeu.atx"), originals[1].bytes);
  EXPECT_FALSE(fs::exists(install_dir() + "/deueng.atx"));
  // "<missing>" is the default that settings() returns for an absent key, so this tells "not
  // written" from "written empty".
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), "<missing>");
  EXPECT_EQ(settings("Morvenhal", "Language"), "<missing>");
  EXPECT_EQ(platform::read_profile_string("fonts", "Zudid Iduvidez (TrueType)", "<missing>", 100, "win.ini"),
            "<missing>");
}

TEST_F(InstallationTest, EnglishAnswersWriteEnglishAndShowEnglishTexts) {
  ScriptedShell shell;
  // The language question is a two-button message, and Cancel is the answer that selects English.
  shell.language_button = kIdCancel;
  // The trailing backslash must be gone from both the state and the PARLINO-ED setting.
  shell.directory = {{kIdOk, install_dir() + "\\", {}}};
  // The disk is put in place before the first press, so this prompt ends at once.
  shell.disk_prompt = {ok_on_second_disk([this] { insert_second_disk(); })};

  EXPECT_EQ(run(shell), SetupOutcome::installed);

  EXPECT_EQ(state.installation_directory, install_dir());
  EXPECT_EQ(settings("Morvenhal", "Language"), "ENGLISH");
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), install_dir());
  EXPECT_EQ(shell.copy_window.item_text(kMainText, 1000), "Please wait a moment!");
  EXPECT_EQ(texts_of(shell.messages).back(), "\nThe installation was succesfully finished!");
}

// Quit at either dialog gives the same outcome and message, and the installation directory is not
// created.
TEST_F(InstallationTest, QuittingTheWelcomeOrDirectoryDialogInstallsNothing) {
  for (const bool at_welcome : {true, false}) {
    ScriptedShell shell;
    // When the welcome dialog is not scripted to quit, its default OK leads on to the directory
    // dialog, where the second script quits.
    if (at_welcome) shell.welcome = {{kIdQuit, "", {}}};
    shell.directory = {{kIdQuit, "", {}}};
    EXPECT_EQ(run(shell), SetupOutcome::not_installed);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "\nDie Installation wurde beendet! Keine Komponenten wurden installiert.");
    EXPECT_EQ(shell.messages[0].help_id, 999);
    EXPECT_FALSE(fs::exists(install_dir()));
  }
}

// Leaving the copy dialog before the copy starts is reported as cancelled, not as not_installed,
// and shows no message. The window still holds the bare directories set by its initialisation,
// since no file name has replaced them.
TEST_F(InstallationTest, QuittingTheCopyDialogEndsWithoutAMessage) {
  ScriptedShell shell;
  shell.directory = {{kIdOk, install_dir(), {}}};
  shell.copy = {{kIdQuit, "", {}}};
  EXPECT_EQ(run(shell), SetupOutcome::cancelled);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(shell.copy_window.item_text(kDestinationText, 1000), install_dir());
  EXPECT_EQ(shell.copy_window.item_text(kSourceText, 1000), disk('1'));
}

// Application lines are read by counting up from 1, so a gap ends the list. With keys 1, 2 and 4,
// four.dat is never reached, yet the run counts as installed and writes its settings.
TEST_F(InstallationTest, TheFirstMissingKeyEndsTheCopy) {
  make_distribution({{'0', '1', "one.dat", "1"}, {'0', '1', "two.dat", "2"}, {'0', '1', "four.dat", "4"}});
  std::string inf = read_file(disk('1') + "/setup.inf");
  // Only the key digit changes, turning "3=0 1 1 four.dat" into "4=0 1 1 four.dat". If the
  // builder's line format changed, find() would give npos and replace() would throw.
  inf.replace(inf.find("3=0 1 1 four.dat"), 1, "4");
  // The temporary stream is closed at the end of this statement, so the new contents are on disk
  // before setup reads them.
  std::ofstream(disk('1') + "/setup.inf", std::ios::binary) << inf;
  ScriptedShell shell;
  shell.directory = {{kIdOk, install_dir(), {}}};

  EXPECT_EQ(run(shell), SetupOutcome::installed);
  EXPECT_TRUE(fs::exists(install_dir() + "/two.dat"));
  EXPECT_FALSE(fs::exists(install_dir() + "/four.dat"));
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), install_dir());
}

// The first file goes to destination '1', the Windows directory. The second has the unknown
// destination 'x' and follows it there.
TEST_F(InstallationTest, ADestinationOfAnotherCharacterKeepsThePreviousOne) {
  make_distribution({{'1', '1', "first.dat", "1"}, {'1', '1', "second.dat", "2"}});
  std::string inf = read_file(disk('1') + "/setup.inf");
  inf.replace(inf.find("2=1"), 3, "2=x");
  std::ofstream(disk('1') + "/setup.inf", std::ios::binary) << inf;
  ScriptedShell shell;
  shell.directory = {{kIdOk, install_dir(), {}}};
  EXPECT_EQ(run(shell), SetupOutcome::installed);
  EXPECT_EQ(read_file(windows() + "/second.dat"), "2");
}

// The name in setup.inf must be a plain file name. A separator, a drive, ".." or an empty name is
// reported like a file that cannot be read, and the installation is cancelled.
TEST_F(InstallationTest, ANameLeavingItsDirectoryIsRefusedAsUnreadable) {
  for (const char* name : {"..\\escape.dat", "sub/escape.dat", "C:escape.dat", "..", ""}) {
    SCOPED_TRACE(name);
    // Each pass starts from a good distribution, then replaces setup.inf with one whose second
    // line holds the bad name. The valid first line shows that the refusal happens in the middle
    // of a copy.
    make_distribution({{'0', '1', "fine.dat", "f"}});
    std::ofstream(disk('1') + "/setup.inf", std::ios::binary)
        << "[APPLICATION]\r\n1=0 1 1 fine.dat\r\n2=0 0 1 " << name << "\r\n[DISKS]\r\n1=PARLINO 1/1\r\n";
    ScriptedShell shell;
    shell.directory = {{kIdOk, install_dir(), {}}};

    EXPECT_EQ(run(shell), SetupOutcome::cancelled);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "\nDie Datei <" + std::string(name) +
                                          "> konnte nicht gelesen werden, da sie sich nicht im angegebenen "
                                          "Verzeichnis <" +
                                          disk('1') + "> befindet!\nDie Installation wurde abgebrochen!");
    // No prompt appeared, so a refused name is not treated as a file to look for on another disk.
    EXPECT_TRUE(shell.disk_labels.empty());
    // These are the two places "..\escape.dat" would reach: one level above the installation
    // directory and one level above the disk's folder.
    EXPECT_FALSE(fs::exists(root.file("escape.dat")));
    EXPECT_FALSE(fs::exists(root.file("dist/escape.dat")));
    EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), "<missing>");
  }
}

}  // namespace
}  // namespace setup::testing
