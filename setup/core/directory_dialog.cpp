/*
 * Decides where setup installs and whether the directory dialog may close. on_init fills the
 * directories in the shared state and proposes a path; on_command hands OK to accept, which stores
 * the edit's text and returns an end code. complain returns nullopt, which keeps the dialog open
 * for another try.
 */
#include "setup/core/directory_dialog.h"

#include "platform/kernel/directories.h"
#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/windows_directory.h"
#include "setup/core/setup_texts.h"

namespace setup {
namespace {

constexpr std::size_t kEditLimit = 260;

}  // namespace

void DirectoryDialog::on_init(DialogWindow& window) {
  // Must come before read_setting, which finds the settings file through windows_directory.
  state_.windows_directory = windows_directory_for_settings();
  state_.system_directory = platform::system_directory();
  const std::string ini_path = read_setting(state_, kHostSection, kIniPathKey, kHostKeyLimit);
  if (ini_path.empty()) return;
  state_.host_settings_directory = without_trailing_separator(ini_path);
  window.set_item_text(kDirectoryEdit, join_path(state_.host_settings_directory, "PARLINO"));
}

std::optional<int> DirectoryDialog::on_command(DialogWindow& window, int id) {
  if (id == kIdOk) return accept(window);
  if (id == kIdQuit) return 0;
  return std::nullopt;
}

std::optional<int> DirectoryDialog::accept(DialogWindow& window) {
  // One trailing separator goes, so "C:\APP\" is stored as "C:\APP", while a lone "\" becomes
  // empty and is refused below.
  state_.installation_directory = without_trailing_separator(window.item_text(kDirectoryEdit, kEditLimit));
  // An empty edit names no directory: accepting it would install into the root.
  if (state_.installation_directory.empty()) return complain(window);
  if (platform::create_directory(state_.installation_directory) == platform::kDosOk) return 1;
  // Creation also fails for a directory that is already there, so the error code of this query
  // tells the cases apart.
  switch (platform::files().exists(state_.installation_directory)) {
    case platform::kDosTooManyOpenFiles:
      return std::nullopt;
    case platform::kDosAccessDenied:  // an existing directory
    case platform::kDosPathNotFound:
      return 1;
    default:
      return complain(window);
  }
}

std::optional<int> DirectoryDialog::complain(DialogWindow& window) {
  // Hidden while the message is up, then shown again so that the edit can be corrected.
  window.hide();
  shell_.show_message(state_.language, kDirectoryNotCreated.in(state_.language), kNoHelp);
  window.show();
  return std::nullopt;
}

}  // namespace setup
