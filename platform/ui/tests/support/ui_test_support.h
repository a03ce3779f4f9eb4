// Helpers of the window tests: the widget of a window, pictures of windows, and scripts
// that drive a modal dialog and close it whatever happens, so that no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace platform::ui::testing {

QWidget* widget(Window window);
// Handles what is waiting (posted messages, deferred deletions, repaints).
void pump();
// Writes a picture of the window to <build>/shots/<name>.png and returns the path.
std::string save_shot(Window window, std::string_view name);
// The dialog shown last that is still open; none when there is none.
Window newest_dialog();

// Runs `script` on the next modal dialog once its loop runs. Afterwards a dialog still open
// gets Escape, and if that does not end it, it is ended with -99.
void when_dialog_runs(std::function<void(Window dialog)> script);

// Sends a key press (and release) to a window's widget as the keyboard would.
void press_key(Window window, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text; non-ASCII characters go as key events carrying the text.
void type_text(Window window, std::string_view utf8);

// The bytes of a BMP file of 4 x 2 pixels in 16 colours: the top row red, the bottom blue.
std::vector<std::uint8_t> sixteen_colour_bitmap();

// A fixture with one modeless dialog made from a template, shown, and destroyed after the
// test; the message log starts empty.
class ShownDialogTest : public ::testing::Test {
 protected:
  void ShowDialog(const DialogTemplate& dialog, DialogProcedure procedure);
  void TearDown() override;
  Window dialog_ = Window::none;
};

// A message as a recording procedure saw it.
struct Seen {
  std::string who;
  Message message = 0;
  WParam word = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);
std::vector<Seen>& seen();

}  // namespace platform::ui::testing
