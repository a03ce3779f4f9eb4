// Scroll bar controls: range and thumb position, which the program sets itself in answer
// to the scroll messages the bar sends its parent (the bar does not move on its own).
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

void set_scroll_range(Window bar, int minimum, int maximum);
// Returns the previous position.
int set_scroll_position(Window bar, int position);
int scroll_position(Window bar);

}  // namespace platform::ui
