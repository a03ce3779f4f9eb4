// Drives setup's modal dialogs as a person would, one step per dialog as each appears (the
// dialogs follow each other and nest inside the copy). A dialog that no step expects, or
// one still open when the script has run out, gets Escape and then is ended with -99, so a
// failing test cannot hang.
#pragma once

#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include "platform/ui/types.h"

namespace setup::dialogs::testing {

struct Step {
  std::string caption;  // of the dialog the step acts on (UTF-8)
  std::function<void(platform::ui::Window dialog)> action;
  bool same_dialog_again = false;  // acts on a dialog an earlier step already acted on
};

class DialogScript {
 public:
  explicit DialogScript(std::deque<Step> steps);
  ~DialogScript();
  bool finished() const { return steps_.empty(); }

 private:
  void poll();

  std::deque<Step> steps_;
  QTimer timer_;
  int idle_polls_ = 0;
};

// Clicks a dialog's button.
void click(platform::ui::Window dialog, int id);

}  // namespace setup::dialogs::testing
