// The button, static and scroll-bar classes' own messages.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "platform/ui/messages.h"
#include "platform/ui/qt/control_procedures.h"
#include "platform/ui/qt/static_text.h"
#include "platform/ui/window_table.h"

namespace platform::ui::qt {

// An empty answer means the message was not one for a button, and class_message goes on to its
// next candidate; a 0 is a real answer and ends the search.
std::optional<LResult> button_message(Window window, QWidget* widget, Message message, WParam word, LParam) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button == nullptr) return std::nullopt;
  switch (message) {
    case kBmGetCheck:
      return button->isCheckable() && button->isChecked() ? 1 : 0;
    case kBmSetCheck:
      if (button->isCheckable()) button->setChecked(word != 0);
      return 0;
    case kBmGetState:
      // A checked button that has the focus and is not held down answers 1 | 8 = 9.
      return (button->isChecked() ? 1 : 0) | (button->isDown() ? 4 : 0) | (button->hasFocus() ? 8 : 0);
    case kBmSetState:
      button->setDown(word != 0);
      return 0;
    case kBmSetStyle:
      // The record and the widget both reflect the type and must change together: style 0x50010000
      // with word 1 becomes 0x50010001.
      if (auto* record = detail::find_window(window))
        record->style = (record->style & ~kBsTypeMask) | (word & kBsTypeMask);
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault((word & kBsTypeMask) == kBsDefPushButton);
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LResult> scroll_bar_message(Window, QWidget* widget, Message message, WParam, LParam) {
  if (qobject_cast<QScrollBar*>(widget) == nullptr) return std::nullopt;
  // The bar takes no characters; its keys are the parent's business.
  if (message == kWmChar) return 0;
  // The empty answer lets control_procedure go on to the font messages and the default procedure.
  return std::nullopt;
}

}  // namespace platform::ui::qt
