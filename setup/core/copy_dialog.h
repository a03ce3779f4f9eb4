// COPYSETUP, the copy dialog's procedure logic: on OK it installs every file setup.inf
// lists, asks for further disks and finishes the installation.
#pragma once

#include <optional>
#include <string>

#include "setup/core/setup_inf.h"
#include "setup/core/setup_shell.h"
#include "setup/core/setup_state.h"

namespace setup {

// End codes of the copy dialog.
inline constexpr int kCopyQuit = 0;
inline constexpr int kCopyFinished = 4;

class CopyDialog {
 public:
  CopyDialog(SetupState& state, SetupShell& shell) : state_(state), shell_(shell) {}

  // 1002 shows the installation directory, 1003 the source directory.
  void on_init(DialogWindow& window);
  // OK copies and ends with 4 when every file is in place and the installation finished,
  // with 0 when it was cancelled (the files copied so far stay; no settings are written).
  // Quit ends with 0.
  std::optional<int> on_command(DialogWindow& window, int id);

 private:
  enum class FileOutcome { done, in_use, cancel };

  int copy_all(DialogWindow& window);
  std::string destination_for(char destination, const std::string& previous);
  // Whether the file is on the medium, asking for its disk until it is; false on Cancel.
  bool wait_for_source(DialogWindow& window, const InfLine& line, const std::string& source_name);
  FileOutcome install(const std::string& source_name, const std::string& destination_name,
                      const std::string& destination);

  SetupState& state_;
  SetupShell& shell_;
  std::string output_text_;
};

}  // namespace setup
