// Which process listens on a UNO named pipe, read from /proc: tells a Writer we started from a
// start that only handed our arguments to a Writer already running.
#pragma once

#include <sys/types.h>

#include <string>

namespace wordhost::writer {

// The file of the user's named pipe of that name.
std::string pipe_path(const std::string& pipe_name);

// True when the process holds the listening socket of the pipe.
bool process_listens_on(pid_t pid, const std::string& pipe_name);

}  // namespace wordhost::writer
