#include "wordhost/adopted_main_window.h"

#include "platform/ui/messages.h"
#include "platform/ui/qt/adopt.h"
#include "platform/ui/window.h"

namespace wordhost {

AdoptedMainWindowHandle::AdoptedMainWindowHandle(QWidget* widget)
    : window_(platform::ui::adopt_widget(widget, "WordHostMain")) {}

std::int16_t AdoptedMainWindowHandle::value() const {
  return static_cast<std::int16_t>(platform::ui::word_of(window_));
}

bool AdoptedMainWindowHandle::pass(CloseRequest request) {
  // A close has passed the chain already when the widget sees it.
  if (request != CloseRequest::end_session || !platform::ui::is_window(window_)) return true;
  return platform::ui::send_message(window_, platform::ui::kWmQueryEndSession) != 0;
}

}  // namespace wordhost
