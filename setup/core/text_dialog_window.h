// A dialog window that only keeps its controls' texts: what a dialog run without a screen
// (unattended, or in a test) shows.
#pragma once

#include <map>
#include <string>

#include "setup/core/setup_shell.h"

namespace setup {

class TextDialogWindow final : public DialogWindow {
 public:
  void set_item_text(int control, std::string_view text) override { texts_[control] = std::string(text); }
  std::string item_text(int control, std::size_t limit) override;
  void hide() override { visible_ = false; }
  void show() override { visible_ = true; }
  void set_wait_cursor(bool waiting) override { waiting_ = waiting; }

  bool visible() const { return visible_; }
  bool waiting() const { return waiting_; }

 private:
  std::map<int, std::string> texts_;
  bool visible_ = true;
  bool waiting_ = false;
};

}  // namespace setup
