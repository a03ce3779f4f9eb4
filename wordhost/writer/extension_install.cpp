#include "wordhost/writer/extension_install.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "wordhost/writer/uno_text.h"

extern char** environ;

namespace wordhost::writer {

bool install_extension(const std::string& oxt_path, const std::string& profile, std::string& error,
                       const std::vector<std::string>& run_as, std::chrono::milliseconds patience) {
  if (run_as.empty() && ::geteuid() == 0) {
    error = "unopkg refuses to run as root: install the extension as the user who runs Writer";
    return false;
  }
  std::vector<std::string> command = run_as;
  for (std::string argument :
       {std::string(PARLINO_LO_PROGRAM "/unopkg"), std::string("add"), std::string("--force"),
        std::string("--suppress-license"),
        "-env:UserInstallation=" + std::string(file_url(profile).toUtf8().getStr()), oxt_path}) {
    command.push_back(std::move(argument));
  }
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot run " + command.front();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      error = "unopkg did not finish in time";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "unopkg failed (" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  return true;
}

}  // namespace wordhost::writer
