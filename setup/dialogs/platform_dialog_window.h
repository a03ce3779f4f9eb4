// A dialog of the window platform as setup's dialog logic changes it.
#pragma once

#include "platform/ui/types.h"
#include "setup/core/setup_shell.h"

namespace setup::dialogs {

class PlatformDialogWindow final : public DialogWindow {
 public:
  explicit PlatformDialogWindow(platform::ui::Window dialog) : dialog_(dialog) {}

  void set_item_text(int control, std::string_view text) override;
  std::string item_text(int control, std::size_t limit) override;
  void hide() override;
  void show() override;
  // The wait cursor over the whole program, and the cursor from before it back.
  void set_wait_cursor(bool waiting) override;

 private:
  platform::ui::Window dialog_;
};

}  // namespace setup::dialogs
