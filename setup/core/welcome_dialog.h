// SETUP, the welcome dialog's procedure logic: it fixes where the medium is.
#pragma once

#include <optional>
#include <string>

#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

class WelcomeDialog {
 public:
  // program_directory: where the setup program lies, the medium when setup was started
  // from elsewhere.
  WelcomeDialog(SetupState& state, std::string program_directory)
      : state_(state), program_directory_(std::move(program_directory)) {}

  // The source directory: the current directory without trailing backslash, or the
  // program's directory when setup.inf is not in the current directory but there.
  void on_init(DialogWindow& window);
  // OK ends with 1, Quit with 0; nullopt keeps the dialog open.
  std::optional<int> on_command(DialogWindow& window, int id);

 private:
  SetupState& state_;
  std::string program_directory_;
};

}  // namespace setup
