// The host's main window as a window of the window platform, so that add-ins can subclass
// it: closing it passes the platform's procedure chain before the widget sees the close,
// and the end of the session asks the chain with the query-end-session message.
#pragma once

#include <QWidget>

#include "platform/ui/types.h"
#include "wordhost/main_window_handle.h"

namespace wordhost {

class AdoptedMainWindowHandle : public MainWindowHandle {
 public:
  explicit AdoptedMainWindowHandle(QWidget* widget);
  std::int16_t value() const override;
  bool pass(CloseRequest request) override;

 private:
  platform::ui::Window window_;
};

}  // namespace wordhost
