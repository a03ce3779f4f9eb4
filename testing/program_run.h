// A program run with its arguments as they are (no shell), with what it printed, for tests of
// whole programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace parlino::testing {

struct ProgramRun {
  int status = -1;     // the exit status; -1 when the program did not start or exit normally
  std::string output;  // standard output and standard error, interleaved
};

struct Program {
  std::vector<std::string> arguments;                            // the program (found on PATH without a '/') first
  std::string directory;                                         // where it starts; "" for ours
  std::vector<std::pair<std::string, std::string>> environment;  // set on top of ours
};

ProgramRun run_program(const Program& program);

}  // namespace parlino::testing
