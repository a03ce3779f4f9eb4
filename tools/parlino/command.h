// One subcommand of the parlino command line. Each lives in its own file and is listed
// in the table of main.cpp.
#pragma once

#include <span>
#include <string_view>

namespace parlino::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  std::string_view name;
  std::string_view summary;
  // args excludes the program and command names.
  int (*run)(std::span<char* const> args);
};

}  // namespace parlino::cli
