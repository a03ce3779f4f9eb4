/*
 * Finds a pipe's owner in two steps: the kernel's table of Unix sockets gives the inode of the
 * socket listening on the pipe's path, then the process's open descriptors are searched for that
 * inode.
 */
#include "wordhost/writer/pipe_listener.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wordhost::writer {
namespace {

constexpr int kListeningState = 1;  // the St column of /proc/net/unix: SS_UNCONNECTED / listening

// The inode of the listening socket bound to path; empty when none listens there.
std::string listening_inode(const std::string& path) {
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, references, protocol, flags, type, state, inode, bound;
    fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> bound;
    // Connections accepted on the pipe show the same path, so the state must match as well; the
    // column is hexadecimal, "01" for a listener.
    if (bound == path && std::stoi(state, nullptr, 16) == kListeningState) return inode;
  }
  return {};
}

}  // namespace

std::string pipe_path(const std::string& pipe_name) {
  return "/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_" + pipe_name;
}

bool process_listens_on(pid_t pid, const std::string& pipe_name) {
  const std::string inode = listening_inode(pipe_path(pipe_name));
  if (inode.empty()) return false;
  const std::string wanted = "socket:[" + inode + "]";
  std::error_code error;
  // With the error code, a process that is gone or unreadable gives an empty range, hence false,
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string() == wanted) return true;
  }
  return false;
}

}  // namespace wordhost::writer
