// A shell for tests: each dialog runs its logic with scripted button presses, messages are
// kept, and the windows keep their texts for the test to read.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "setup/core/setup_shell.h"
#include "setup/core/text_dialog_window.h"

namespace setup::testing {

// One press: the button, and the text an edit gets first (none when empty); `before` runs
// just before the press (a disk appearing, say).
struct Press {
  int button = kIdOk;
  std::string edit_text;
  std::function<void()> before;
};

struct ShownMessage {
  std::string text;
  int help_id = 0;
};

class ScriptedShell final : public SetupShell {
 public:
  int language_button = kIdOk;
  std::deque<Press> welcome{{kIdOk, "", {}}};
  std::deque<Press> directory;
  std::deque<Press> copy{{kIdOk, "", {}}};
  std::deque<Press> disk_prompt;

  std::vector<ShownMessage> messages;
  std::vector<std::string> disk_labels;  // of each prompt shown
  std::string proposed_directory;        // edit 1001 after initialisation
  std::string proposed_disk_folder;      // edit 11 of the last prompt after initialisation
  TextDialogWindow copy_window;
  int disk_presses = 0;

  int choose_language(std::string_view question) override;
  int run_welcome(SetupLanguage language, WelcomeDialog& logic) override;
  int run_directory_dialog(SetupLanguage language, DirectoryDialog& logic) override;
  int run_copy_dialog(SetupLanguage language, CopyDialog& logic) override;
  int run_disk_prompt(SetupLanguage language, DiskPrompt& logic) override;
  int show_message(SetupLanguage language, std::string_view text, int help_id) override;

  std::string question;
};

}  // namespace setup::testing
