// What setup's procedures need from their dialogs. The procedures' decisions live in
// setup_core (WelcomeDialog, DirectoryDialog, CopyDialog, DiskPrompt, run_setup); a shell
// shows the dialogs and hands their buttons to those decisions: the window platform's
// dialogs for a person, scripted answers for --unattended and for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "setup/core/setup_language.h"

namespace setup {

class WelcomeDialog;
class DirectoryDialog;
class CopyDialog;
class DiskPrompt;

// Control and button ids of the dialogs.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdQuit = 7;
inline constexpr int kIdHelp = 1004;
inline constexpr int kMainText = 257;
inline constexpr int kDirectoryEdit = 1001;
inline constexpr int kDestinationText = 1002;
inline constexpr int kSourceText = 1003;
inline constexpr int kQuestionText = 1005;
inline constexpr int kDiskLabelText = 1007;
inline constexpr int kDiskDirectoryEdit = 11;

// An open dialog as its procedure changes it.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  virtual void set_item_text(int control, std::string_view text) = 0;
  // The control's text, at most limit - 1 bytes.
  virtual std::string item_text(int control, std::size_t limit) = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  virtual void set_wait_cursor(bool waiting) = 0;
};

class SetupShell {
 public:
  virtual ~SetupShell() = default;
  // "CHOOSELANG" with the question in text 1005: the id of the button that ended it.
  virtual int choose_language(std::string_view question) = 0;
  // Each runs its dialog modally until the logic ends it; the end code.
  virtual int run_welcome(SetupLanguage language, WelcomeDialog& logic) = 0;
  virtual int run_directory_dialog(SetupLanguage language, DirectoryDialog& logic) = 0;
  virtual int run_copy_dialog(SetupLanguage language, CopyDialog& logic) = 0;
  virtual int run_disk_prompt(SetupLanguage language, DiskPrompt& logic) = 0;
  // ShowSetupMessage: "MSGBOX"/"MSGBOXENG" with the text; help id 999 disables Help.
  // 1 for OK, 0 otherwise.
  virtual int show_message(SetupLanguage language, std::string_view text, int help_id) = 0;
};

}  // namespace setup
