/*
 * Decides where setup reads its files from when the welcome dialog opens, and turns its buttons
 * into results. The choice and the path of setup.inf are left in the shared state for the later
 * steps.
 */
#include "setup/core/welcome_dialog.h"

#include <unistd.h>

#include "platform/kernel/file_services.h"
#include "setup/core/setup_inf.h"

namespace setup {
namespace {

constexpr std::size_t kDirectoryBuffer = 260;

std::string current_directory() {
  char buffer[kDirectoryBuffer];
  // A path that does not fit in 260 bytes with its terminator makes getcwd fail, and the directory
  // is then empty.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

bool holds_setup_inf(std::string_view directory) {
  // exists() returns an error code, so 0 means the file was found.
  return platform::files().exists(join_path(directory, kSetupInfName)) == 0;
}

}  // namespace

void WelcomeDialog::on_init(DialogWindow&) {
  state_.source_directory = without_trailing_separator(current_directory());
  // The program's directory replaces the current one only if it really holds setup.inf. Otherwise
  // the current directory is kept even without the file.
  if (!holds_setup_inf(state_.source_directory) && !program_directory_.empty() && holds_setup_inf(program_directory_)) {
    state_.source_directory = without_trailing_separator(program_directory_);
  }
  state_.setup_inf = join_path(state_.source_directory, kSetupInfName);
}

std::optional<int> WelcomeDialog::on_command(DialogWindow&, int id) {
  if (id == kIdOk) return 1;
  if (id == kIdQuit) return 0;
  return std::nullopt;
}

}  // namespace setup
