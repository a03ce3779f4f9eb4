/*
 * Runs the dialogs in order over one shared SetupState and turns their end codes into a
 * SetupOutcome.
 */
#include "setup/core/setup_program.h"

#include "setup/core/copy_dialog.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/setup_texts.h"
#include "setup/core/welcome_dialog.h"

namespace setup {

SetupOutcome run_setup(SetupShell& shell, SetupState& state, const std::string& program_directory) {
  // Asked first because the later dialogs and messages take the language; any button but OK means
  // English.
  state.language = shell.choose_language(kLanguageQuestion) == kIdOk ? SetupLanguage::german : SetupLanguage::english;
  WelcomeDialog welcome(state, program_directory);
  DirectoryDialog directory(state, shell);
  // A 0 from the welcome dialog skips the directory dialog, as || stops there.
  if (shell.run_welcome(state.language, welcome) == 0 || shell.run_directory_dialog(state.language, directory) == 0) {
    shell.show_message(state.language, kNothingInstalled.in(state.language), kNoHelp);
    return SetupOutcome::not_installed;
  }
  CopyDialog copy(state, shell);
  // Any end code but kCopyFinished counts as cancelled, without a closing message from here.
  if (shell.run_copy_dialog(state.language, copy) != kCopyFinished) return SetupOutcome::cancelled;
  shell.show_message(state.language, kInstallationSucceeded.in(state.language), kHelpContents);
  return SetupOutcome::installed;
}

}  // namespace setup
