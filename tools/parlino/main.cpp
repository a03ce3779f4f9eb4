// The parlino command line: one binary, one subcommand per job.
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>

#include "codec_command.h"
#include "command.h"
#include "dictionary_commands.h"
#include "terminal_text.h"

namespace parlino::cli {

// Both are defined in this namespace in other source files; the table below stores their
// addresses, so they have to be declared before it and keep the signature of the other
// subcommands.
int RunBuildCommand(std::span<char* const> args);
int RunCheckCommand(std::span<char* const> args);

// Subcommands, in the order --help lists them.
constexpr Command kCommands[] = {
    {"build", "compile dictd/FreeDict databases into data sets", RunBuildCommand},
    {"lookup", "the entry of a word, or the keywords around where it would stand", RunLookupCommand},
    {"list", "the 13 keyword rows that typing a text shows", RunListCommand},
    {"show", "the entry pane's title and text for a keyword", RunShowCommand},
    {"user", "the user's own entries: save, clear, add, delete, export, import", RunUserCommand},
    {"interactive", "an interactive lookup prompt", RunInteractiveCommand},
    {"codec", "compress or expand an entry codec stream (stdin -> stdout)", RunCodecCommand},
    {"check", "integrity of a data set (index, offsets, blocks, user file)", RunCheckCommand},
};

namespace {

void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: parlino COMMAND [OPTIONS] [ARGS]\n\ncommands:\n");
  for (const Command& command : kCommands) {
    // Name and summary are printed by length through the precision, which printf wants as an int.
    // Names are padded to 12 columns: "build" gets seven blanks, then the separating one.
    std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.summary.size()), command.summary.data());
  }
  std::fprintf(out,
               "\n'parlino COMMAND --help' describes each command.\n"
               "exit codes: 0 success, 1 refused or failed, 2 usage error; commands add their own.\n");
}

}  // namespace
}  // namespace parlino::cli

int main(int argc, char** argv) {
  using namespace parlino::cli;
  // The count is tested first, so argv[1] is not compared when it is absent. Help that was asked
  // for goes to standard output with kExitOk; a bare call gets the same text on standard error
  // with kExitUsage.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    print_usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? kExitUsage : kExitOk;
  }
  for (const Command& command : kCommands) {
    if (command.name != argv[1]) continue;
    try {
      // The span begins after the command name: for `parlino show --raw house` argc is 4 and the
      // command receives two arguments. With no further arguments it is empty.
      return command.run(std::span<char* const>(argv + 2, argc - 2));
    } catch (const std::exception& error) {  // out of memory, a file system failure
      // argv[1] equals a name from the table here, so it is printed without escaping, unlike the
      // unknown name below.
      std::fprintf(stderr, "parlino %s: %s\n", argv[1], error.what());
      return kExitFailure;
    }
  }
  std::fprintf(stderr, "parlino: unknown command '%s'\n", EscapedForTerminal(argv[1]).c_str());
  print_usage(stderr);
  return kExitUsage;
}
