// `parlino codec compress --type 1|2|3` and `parlino codec expand [--cap N]`: the entry
// codec as a filter from standard input to standard output.
#pragma once

#include <span>

namespace parlino::cli {

// Exit codes of their own: the input did not shrink, or the stream could not be expanded.
inline constexpr int kExitNotShrunk = 3;
inline constexpr int kExitExpandFailed = 4;

int RunCodecCommand(std::span<char* const> args);

}  // namespace parlino::cli
