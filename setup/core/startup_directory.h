// The word processor's start-up directory, destination '3' of setup.inf: from
// "STARTUP-PATH", else made below the host's settings directory; the installation
// directory when neither can be had. Writes "STARTUP-PATH" accordingly.
#pragma once

#include <string>

#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

std::string startup_directory(const SetupState& state, SetupShell& shell);

}  // namespace setup
