// The dialogs on screen: each runs modally with its procedure, owned by `owner`.
#pragma once

#include "platform/ui/types.h"
#include "setup/core/setup_shell.h"

namespace setup::dialogs {

class WindowShell final : public SetupShell {
 public:
  explicit WindowShell(platform::ui::Window owner) : owner_(owner) {}

  int choose_language(std::string_view question) override;
  int run_welcome(SetupLanguage language, WelcomeDialog& logic) override;
  int run_directory_dialog(SetupLanguage language, DirectoryDialog& logic) override;
  int run_copy_dialog(SetupLanguage language, CopyDialog& logic) override;
  int run_disk_prompt(SetupLanguage language, DiskPrompt& logic) override;
  int show_message(SetupLanguage language, std::string_view text, int help_id) override;

 private:
  platform::ui::Window owner_;
};

// The program with its windows: the three-dimensional look, the main window of class
// "MainSetup", the dialogs in turn and the message loop. The loop's exit code.
int run_setup_with_windows(const std::string& program_directory);

}  // namespace setup::dialogs
