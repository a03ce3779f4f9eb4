// The directory dialog's rules and the start-up directory's.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/profile.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/startup_directory.h"
#include "setup/core/text_dialog_window.h"
#include "support/installation_fixture.h"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;

const char kNotCreated[] = "\nDas angegebene Verzeichnis konnte nicht erstellt werden! Versuchen Sie es Bitte erneut.";
const char kStartupSet[] = "Das Winword Start-Verzeichnis wurde aufs Parlino Verzeichnis gesetzt!";

// Each case runs once in German and once in English against the same disk, so "new" is made by the
// first pass and merely found by the second. The complaint is expected to be the same German text
// in both languages.
TEST_F(InstallationTest, TheDirectoryDialogAcceptsWhatExistsOrCanBeMade) {
  root.write("plain-file", "x");
  fs::create_directories(root.file("existing"));
  struct Case {
    std::string typed;
    std::optional<int> end;
    std::string installation_directory;
    bool complains;
  };
  // The recorded directory has lost a trailing backslash, so "new2\" is kept as "new2" and a lone
  // "\" becomes the empty string, which is refused. A refused entry is still recorded:
  // "plain-file" stays in the state although the dialog remains open. "missing\deeper" ends the
  // dialog with 1 although its parent does not exist.
  const Case cases[] = {
      {root.file("new"), 1, root.file("new"), false},
      {root.file("new2") + "\\", 1, root.file("new2"), false},
      {root.file("existing"), 1, root.file("existing"), false},
      {root.file("missing") + "\\deeper", 1, root.file("missing") + "\\deeper", false},
      {root.file("plain-file"), std::nullopt, root.file("plain-file"), true},
      {"", std::nullopt, "", true},
      {"\\", std::nullopt, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const SetupLanguage language : {SetupLanguage::german, SetupLanguage::english}) {
      ScriptedShell shell;
      state.language = language;
      DirectoryDialog dialog(state, shell);
      TextDialogWindow window;
      // The typed text has to follow on_init, which puts the proposal into the same edit and would
      // overwrite it.
      dialog.on_init(window);
      window.set_item_text(kDirectoryEdit, c.typed);
      EXPECT_EQ(dialog.on_command(window, kIdOk), c.end);
      EXPECT_EQ(state.installation_directory, c.installation_directory);
      EXPECT_TRUE(window.visible());
      // This one is an assertion because messages[0] is read below and must exist.
      ASSERT_EQ(shell.messages.size(), c.complains ? 1u : 0u);
      if (c.complains) {
        EXPECT_EQ(shell.messages[0].text, kNotCreated);
        EXPECT_EQ(shell.messages[0].help_id, 999);
      }
    }
  }
  EXPECT_TRUE(fs::is_directory(root.file("new")));
  // Accepting "missing\deeper" created nothing, not even the parent.
  EXPECT_FALSE(fs::exists(root.file("missing")));
}

// A lack of file handles is no verdict on the directory, so OK neither ends the dialog nor
// complains, and the user can simply press it again.
TEST_F(InstallationTest, NoFreeHandlesKeepTheDirectoryDialogOpenSilently) {
  fs::create_directories(root.file("existing"));
  ScriptedShell shell;
  DirectoryDialog dialog(state, shell);
  TextDialogWindow window;
  dialog.on_init(window);
  window.set_item_text(kDirectoryEdit, root.file("existing"));
  platform::FaultInjectingFileServices faulty;
  faulty.exists_failure = {0, 1, platform::kDosTooManyOpenFiles};
  platform::install_file_services(&faulty);
  // The injected error hits the first OK only. The second sees the existing directory and ends the
  // dialog with 1.
  EXPECT_EQ(dialog.on_command(window, kIdOk), std::nullopt);
  EXPECT_EQ(dialog.on_command(window, kIdOk), 1);
  // The installed pointer refers to the local faulty, so it has to be withdrawn before that object
  // goes out of scope.
  platform::install_file_services(nullptr);
  EXPECT_TRUE(shell.messages.empty());
  // Quit ends the dialog with 0, which differs from the empty optional that leaves it open, as
  // Help does.
  EXPECT_EQ(dialog.on_command(window, kIdQuit), 0);
  EXPECT_EQ(dialog.on_command(window, kIdHelp), std::nullopt);
}

TEST_F(InstallationTest, TheDirectoryProposalFollowsIniPath) {
  // With and without a trailing backslash the proposal is the same, C:\WINWORD\PARLINO. An empty
  // setting gives an empty proposal rather than "\PARLINO".
  for (const char* ini_path : {"", "C:\\WINWORD", "C:\\WINWORD\\"}) {
    SCOPED_TRACE(ini_path);
    set_host_setting("INI-PATH", ini_path);
    ScriptedShell shell;
    // A new state for each pass keeps directories found in an earlier pass from satisfying the
    // checks.
    SetupState fresh;
    DirectoryDialog dialog(fresh, shell);
    TextDialogWindow window;
    dialog.on_init(window);
    EXPECT_EQ(window.item_text(kDirectoryEdit, 1000), *ini_path ? "C:\\WINWORD\\PARLINO" : "");
    EXPECT_EQ(fresh.host_settings_directory, *ini_path ? "C:\\WINWORD" : "");
    EXPECT_EQ(fresh.windows_directory, windows());
    EXPECT_EQ(fresh.system_directory, system());
  }
}

// Covers where the start-up directory comes from, what is left in STARTUP-PATH and when the user
// is told. Paths below "a-file" cannot be made because it is a plain file, which forces the
// fallback to the installation directory.
TEST_F(InstallationTest, TheStartupDirectoryComesFromStartupPathOrIsMade) {
  root.write("a-file", "x");
  fs::create_directories(root.file("their-start"));
  struct Case {
    const char* what;
    std::optional<std::string> startup_path;  // nullopt: unset
    std::string host_settings_directory;
    SetupLanguage language;
    std::string expected;
    std::string written;  // "STARTUP-PATH" afterwards
    bool message;
  };
  const std::string install = root.file("install");
  // A usable setting is left as it was written: "their-start\" keeps its backslash in the file
  // while the returned path loses it. On a fallback the installation directory is written instead.
  // The message then appears in both languages when the key was unset, but only in German when the
  // key was set.
  const Case cases[] = {
      {"unset", std::nullopt, root.file("winword"), SetupLanguage::german, root.file("winword") + "\\START",
       root.file("winword") + "\\START", false},
      {"unset, unreachable", std::nullopt, root.file("a-file"), SetupLanguage::english, install, install, true},
      {"set", root.file("their-start") + "\\", "", SetupLanguage::german, root.file("their-start"),
       root.file("their-start") + "\\", false},
      {"set, made", root.file("made-start"), "", SetupLanguage::german, root.file("made-start"),
       root.file("made-start"), false},
      {"set, unreachable", root.file("a-file") + "\\start", "", SetupLanguage::german, install, install, true},
      {"set, unreachable, English", root.file("a-file") + "\\start", "", SetupLanguage::english, install, install,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.startup_path) {
      set_host_setting("STARTUP-PATH", *c.startup_path);
    } else {
      // An absent key is a case of its own, and the key has to be deleted because it may still
      // hold a value from the fixture's file or an earlier case.
      platform::delete_profile_key(kHostSection, "STARTUP-PATH", windows() + "/winword6.ini");
    }
    // Removing START makes the "unset" case create it instead of finding one left behind.
    fs::remove_all(root.file("winword/START"));
    state.windows_directory = windows();
    state.installation_directory = install;
    state.host_settings_directory = c.host_settings_directory;
    state.language = c.language;
    ScriptedShell shell;
    EXPECT_EQ(startup_directory(state, shell), c.expected);
    EXPECT_EQ(settings(kHostSection, "STARTUP-PATH"), c.written);
    // The installation directory is exempt because the test does not create it. The other results
    // must exist on disk, whether found or made.
    EXPECT_TRUE(fs::is_directory(platform::resolve_path(c.expected)) || c.expected == install);
    ASSERT_EQ(shell.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(shell.messages[0].text, kStartupSet);
      EXPECT_EQ(shell.messages[0].help_id, 0);
    }
  }
}

}  // namespace
}  // namespace setup::testing
