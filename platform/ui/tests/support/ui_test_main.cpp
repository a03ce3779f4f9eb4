// The window tests' main: the window system runs on Qt's offscreen platform unless the run
// asks for another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  platform::ui::start_window_system();
  return RUN_ALL_TESTS();
}
