// A command run through the shell, with what it printed, for tests of whole programs.
#pragma once

#include <string>

namespace parlino::testing {

struct CommandRun {
  int status = -1;     // the exit status; -1 when the command did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

CommandRun run_shell_command(const std::string& command);

}  // namespace parlino::testing
