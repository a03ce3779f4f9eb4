// The class procedure of the built-in controls, and the state the window API reads from
// controls (scroll bars, fonts).
#include <QScrollBar>
#include <QVariant>

#include "platform/ui/driver.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/control_procedures.h"
#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/static_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/window.h"

namespace platform::ui::driver {
namespace {

constexpr const char* kFontProperty = "platform_ui_font";

std::optional<LResult> class_message(Window window, QWidget* widget, Message message, WParam word, LParam value) {
  // A list box's answer is final, even an empty one, because the numbers repeat between classes:
  // 0x0401 is kLbAddString here and kEmSetSel in an edit.
  if (auto* list = dynamic_cast<qt::ListBoxWidget*>(widget))
    return qt::list_box_message(window, list, message, word, value);
  if (auto answer = qt::edit_message(window, widget, message, word, value)) return answer;
  if (auto answer = qt::button_message(window, widget, message, word, value)) return answer;
  // 0x0400 is also kEmGetSel and kBmGetCheck, so this test has to follow the edit and button
  // attempts.
  if (message == kStmSetIcon) {
    qt::show_static_text(widget, kSsIcon, std::to_string(word));
    return 0;
  }
  return qt::scroll_bar_message(window, widget, message, word, value);
}

}  // namespace

LResult control_procedure(Window window, Message message, WParam word, LParam value) {
  QWidget* widget = qt::widget_of(window);
  if (widget != nullptr) {
    // Tests whether there is an answer and not its value, so a class that answers 0 still ends the
    // handling here.
    if (const auto answer = class_message(window, widget, message, word, value)) return *answer;
    if (message == kWmSetFont) {
      set_font(window, static_cast<std::uint32_t>(word));
      return 0;
    }
    if (message == kWmGetFont) return static_cast<LResult>(font(window));
  }
  return default_window_procedure(window, message, word, value);
}

void set_font(Window window, std::uint32_t font_handle) {
  QWidget* widget = qt::widget_of(window);
  if (widget == nullptr) return;
  // The handle is kept beside the QFont because kWmGetFont must return the number that was set,
  // which a QFont does not hold.
  widget->setProperty(kFontProperty, QVariant::fromValue(font_handle));
  widget->setFont(qt::font_of(static_cast<Font>(font_handle), widget->font()));
}

std::uint32_t font(Window window) {
  QWidget* widget = qt::widget_of(window);
  // A property that was never set converts to 0, so no font and no widget give the same answer.
  return widget == nullptr ? 0 : widget->property(kFontProperty).toUInt();
}

void set_scroll_range(Window bar, int minimum, int maximum) {
  if (auto* scroll = qobject_cast<QScrollBar*>(qt::widget_of(bar))) scroll->setRange(minimum, maximum);
}

int set_scroll_position(Window bar, int position) {
  auto* scroll = qobject_cast<QScrollBar*>(qt::widget_of(bar));
  if (scroll == nullptr) return 0;
  const int previous = scroll->value();
  // Set before setValue, which can emit valueChanged at once; a handler looking for the mark would
  // otherwise miss it.
  scroll->setProperty("platform_ui_moved", true);
  scroll->setValue(position);
  // setValue clamps, so the value is read back: in a range of 0 to 10, position 15 leaves both at
  // 10.
  scroll->setSliderPosition(scroll->value());
  return previous;
}

int scroll_position(Window bar) {
  auto* scroll = qobject_cast<QScrollBar*>(qt::widget_of(bar));
  return scroll == nullptr ? 0 : scroll->value();
}

}  // namespace platform::ui::driver
