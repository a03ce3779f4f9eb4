// DISKETTENWECHSEL, the disk prompt's procedure logic: waits until the file the copy needs
// is there.
//
// Here the disks are folders: the prompt's edit 11 starts with the source directory, and
// the folder it names when OK is pressed is where the file is looked for; once it is
// found, that folder is the source directory from then on.
#pragma once

#include <optional>
#include <string>

#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

class DiskPrompt {
 public:
  DiskPrompt(SetupState& state, std::string label, char disk, std::string source_name)
      : state_(state), label_(std::move(label)), disk_(disk), source_name_(std::move(source_name)) {}

  const std::string& label() const { return label_; }
  char disk() const { return disk_; }
  const std::string& source_directory() const { return state_.source_directory; }

  // Text 1007 gets the label, edit 11 the source directory.
  void on_init(DialogWindow& window);
  // OK: ends with 1 when the file is in the folder of edit 11, else the prompt stays.
  // Cancel ends with 2.
  std::optional<int> on_command(DialogWindow& window, int id);

 private:
  SetupState& state_;
  std::string label_;
  char disk_;
  std::string source_name_;
};

}  // namespace setup
