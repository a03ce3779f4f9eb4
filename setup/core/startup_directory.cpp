#include "setup/core/startup_directory.h"

#include "platform/kernel/directories.h"
#include "setup/core/setup_texts.h"

namespace setup {
namespace {

// Creates the directory; false when it is not there afterwards. The word processor only
// loads from a directory that exists, so any failure that leaves none (a missing part of
// the path, a parent that refuses it) falls back to the installation directory.
bool make_reachable(const std::string& path) {
  return platform::create_directory(path) == 0 || platform::directory_exists(path);
}

}  // namespace

std::string startup_directory(const SetupState& state, SetupShell& shell) {
  const std::string configured = read_setting(state, kHostSection, kStartupPathKey, kHostKeyLimit);
  if (configured.empty()) {
    std::string path = join_path(state.host_settings_directory, "START");
    if (!make_reachable(path)) {
      path = state.installation_directory;
      shell.show_message(state.language, kStartupDirectorySet.in(state.language), kHelpContents);
    }
    write_setting(state, kHostSection, kStartupPathKey, path);
    return path;
  }
  std::string path = without_trailing_separator(configured);
  if (!make_reachable(path)) {
    path = state.installation_directory;
    write_setting(state, kHostSection, kStartupPathKey, path);
    if (state.language == SetupLanguage::german) {
      shell.show_message(state.language, kStartupDirectorySet.in(state.language), kHelpContents);
    }
  }
  return path;
}

}  // namespace setup
