// MAININITSETUP, the directory dialog's procedure logic: proposes a directory from the
// host's settings directory and accepts one that exists or can be created.
#pragma once

#include <optional>

#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

class DirectoryDialog {
 public:
  DirectoryDialog(SetupState& state, SetupShell& shell) : state_(state), shell_(shell) {}

  // Fixes the Windows, system and host settings directories; the edit 1001 gets the host
  // settings directory + "\PARLINO", or stays empty when "INI-PATH" is unset.
  void on_init(DialogWindow& window);
  // OK takes the edit as the installation directory: created, or existing, or with a part
  // of its path missing (the copy reports that later) it ends with 1; no free handles keeps
  // the dialog open silently; else (an empty edit too) a message, and the dialog stays.
  // Quit ends with 0.
  std::optional<int> on_command(DialogWindow& window, int id);

 private:
  std::optional<int> accept(DialogWindow& window);
  // The message that the directory cannot be made; the dialog stays.
  std::optional<int> complain(DialogWindow& window);

  SetupState& state_;
  SetupShell& shell_;
};

}  // namespace setup
