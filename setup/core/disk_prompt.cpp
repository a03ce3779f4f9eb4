/*
 * Ends the disk prompt once the needed file is found or Cancel is pressed. The folder goes through
 * the shared state, so a later prompt proposes the folder that was last accepted.
 */
#include "setup/core/disk_prompt.h"

#include "platform/kernel/file_services.h"

namespace setup {
namespace {

constexpr std::size_t kEditLimit = 260;

}  // namespace

void DiskPrompt::on_init(DialogWindow& window) {
  window.set_item_text(kDiskLabelText, label_);
  window.set_item_text(kDiskDirectoryEdit, state_.source_directory);
}

std::optional<int> DiskPrompt::on_command(DialogWindow& window, int id) {
  if (id == kIdCancel) return 2;
  if (id != kIdOk) return std::nullopt;
  const std::string folder = without_trailing_separator(window.item_text(kDiskDirectoryEdit, kEditLimit));
  // Any error code leaves the prompt open and the source directory unchanged.
  if (platform::files().exists(join_path(folder, source_name_)) != 0) return std::nullopt;
  state_.source_directory = folder;
  return 1;
}

}  // namespace setup
