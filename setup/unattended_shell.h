// The dialogs' answers given on the command line: each dialog runs its procedure logic
// with those answers and every message is printed (UTF-8) instead of shown.
//
// The disk prompt answers with the folder of the disk beside the first one ("disk2" next
// to "disk1", as the distribution is laid out) and cancels when that folder lacks the file.
#pragma once

#include <cstdio>
#include <string>

#include "setup/core/setup_shell.h"

namespace setup {

struct UnattendedAnswers {
  SetupLanguage language = SetupLanguage::german;
  std::string directory;  // empty: the directory dialog's proposal
};

class UnattendedShell final : public SetupShell {
 public:
  UnattendedShell(UnattendedAnswers answers, std::FILE* out) : answers_(std::move(answers)), out_(out) {}

  int choose_language(std::string_view question) override;
  int run_welcome(SetupLanguage language, WelcomeDialog& logic) override;
  int run_directory_dialog(SetupLanguage language, DirectoryDialog& logic) override;
  int run_copy_dialog(SetupLanguage language, CopyDialog& logic) override;
  int run_disk_prompt(SetupLanguage language, DiskPrompt& logic) override;
  int show_message(SetupLanguage language, std::string_view text, int help_id) override;

 private:
  void print(std::string_view cp1252_text);

  UnattendedAnswers answers_;
  std::FILE* out_;
};

}  // namespace setup
