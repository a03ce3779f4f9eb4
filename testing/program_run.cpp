/*
 * Starts a program directly through posix_spawnp and collects its output and exit status. The
 * child's standard output and standard error share one pipe, which is read to its end before
 * waitpid; waiting first could hang, with the child blocked on a full pipe. If there is no program
 * name, pipe or started process, the result keeps its status of -1.
 */
#include "testing/program_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace parlino::testing {
namespace {

// Ours, with the program's settings replacing or joining it.
std::vector<std::string> environment_of(const Program& program) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const auto& setting : program.environment) {
      // The "=" is part of the comparison, so a setting for PATH replaces "PATH=..." but leaves
      // "PATHEXT=..." alone.
      const std::string prefix = setting.first + "=";
      replaced = replaced || std::strncmp(*entry, prefix.c_str(), prefix.size()) == 0;
    }
    if (!replaced) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : program.environment) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers refer to the strings' own storage, so the strings must outlive them unchanged. The
// closing null marks the end of the list for the spawn call.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun run_program(const Program& program) {
  ProgramRun result;
  if (program.arguments.empty()) return result;
  int output[2];
  if (::pipe(output) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child in the order they are added: the write end must be duplicated
  // onto 1 and 2 before it is closed.
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  posix_spawn_file_actions_addclose(&actions, output[1]);
  if (!program.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, program.directory.c_str());
  std::vector<std::string> arguments = program.arguments;
  std::vector<std::string> environment = environment_of(program);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, arguments[0].c_str(), &actions, nullptr, pointers_to(arguments).data(),
                                     pointers_to(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  char buffer[4096];
  // A read of 0 means that no write end is open any more. Ours was closed above, so after a failed
  // spawn the loop ends at once, before spawned is checked.
  for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      result.output.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(output[0]);
  if (spawned != 0) return result;
  int status = 0;
  while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) continue;
  // A program ended by a signal has no exit status and is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace parlino::testing
