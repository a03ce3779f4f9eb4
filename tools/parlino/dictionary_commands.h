// The dictionary commands: the lookup window's work on the command line.
#pragma once

#include <span>

namespace parlino::cli {

int RunListCommand(std::span<char* const> args);
int RunShowCommand(std::span<char* const> args);
int RunLookupCommand(std::span<char* const> args);
int RunUserCommand(std::span<char* const> args);
int RunInteractiveCommand(std::span<char* const> args);

}  // namespace parlino::cli
