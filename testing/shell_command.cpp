/*
 * Runs a command line through popen, gathers its output until the end of the pipe and then takes
 * the exit status from pclose.
 */
#include "testing/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace parlino::testing {

CommandRun run_shell_command(const std::string& command) {
  CommandRun result;
  // The pipe carries standard output only, so the redirection sends standard error along with it.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace parlino::testing
