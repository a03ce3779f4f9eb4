// The painter of a window's paint message, which begin_paint hands out as a device context.
// Internal to the Qt driver.
#pragma once

#include <QPainter>

#include "platform/ui/types.h"

namespace platform::ui {
class DeviceContext;
}

namespace platform::ui::qt {

class PaintSession {
 public:
  PaintSession(Window window, QPainter& painter);
  ~PaintSession();
  PaintSession(const PaintSession&) = delete;
  PaintSession& operator=(const PaintSession&) = delete;

  // The context of the window's paint in progress, nullptr outside it.
  static DeviceContext* context_of(Window window);

 private:
  Window window_;
  PaintSession* outer_;
  DeviceContext* context_;
};

}  // namespace platform::ui::qt
