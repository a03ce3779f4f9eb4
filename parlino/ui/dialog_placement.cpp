/*
 * Centres a dialog using halved screen and client sizes: on a 640 x 480 screen a 300 x 200 client
 * area gives left 170 and top 140.
 */
#include "parlino/ui/dialog_placement.h"

#include "platform/ui/window.h"

namespace parlino::ui {

void CentreOnScreen(platform::ui::Window dialog) {
  const platform::ui::Size screen = platform::ui::screen_size();
  const platform::ui::Rect client = platform::ui::client_rect(dialog);
  const int left = screen.width / 2 - client.width() / 2;
  const int top = screen.height / 2 - client.height() / 2;
  platform::ui::move_window(dialog, {left, top, left + client.width(), top + client.height()});
}

}  // namespace parlino::ui
