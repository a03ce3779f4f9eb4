/*
 * Passes scroll bar calls to the driver only when the window's class is the scroll bar class.
 * Otherwise setters do nothing and positions read 0, just like a real position of 0.
 */
#include "platform/ui/scroll_bar.h"

#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace platform::ui {

void set_scroll_range(Window bar, int minimum, int maximum) {
  if (class_name(bar) == kScrollBarClass) driver::set_scroll_range(bar, minimum, maximum);
}

int set_scroll_position(Window bar, int position) {
  return class_name(bar) == kScrollBarClass ? driver::set_scroll_position(bar, position) : 0;
}

int scroll_position(Window bar) { return class_name(bar) == kScrollBarClass ? driver::scroll_position(bar) : 0; }

}  // namespace platform::ui
