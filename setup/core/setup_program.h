// The program's course: the language question, then the welcome, directory and copy
// dialogs in turn, and the closing message.
#pragma once

#include <string>

#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

enum class SetupOutcome { installed, not_installed, cancelled };

// program_directory: where the setup program lies (see WelcomeDialog).
SetupOutcome run_setup(SetupShell& shell, SetupState& state, const std::string& program_directory);

}  // namespace setup
