/*
 * Turns the signals of a control's widget into the messages its parent window receives.
 * connect_control_signals picks the wiring by the widget's class, and the connected lambdas keep
 * the window handle and send when a signal fires. Notifications go through notify_parent as
 * command messages; scroll bars use send_scroll. The parent's procedure runs inside the signal and
 * may destroy the control, so the scroll handlers test the handle before they touch the bar or
 * send again.
 */
#include "platform/ui/qt/control_signals.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QValidator>

#include "platform/ui/edit_case.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/window.h"

namespace platform::ui::qt {
namespace {

// Typed and pasted text of an upper-case or lower-case edit converted as it enters.
class CaseValidator : public QValidator {
 public:
  CaseValidator(QObject* parent, std::uint32_t style) : QValidator(parent), style_(style) {}
  State validate(QString& input, int&) const override {
    // Rewrites the input in place and accepts the result, so a letter of the wrong case is
    // converted rather than refused.
    input = to_qstring(apply_edit_case(style_, to_cp1252(input)));
    return Acceptable;
  }

 private:
  std::uint32_t style_;
};

WParam scroll_code(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return kSbLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return kSbLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return kSbPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return kSbPageDown;
    case QAbstractSlider::SliderToMinimum:
      return kSbTop;
    case QAbstractSlider::SliderToMaximum:
      return kSbBottom;
    default:
      return kSbThumbTrack;
  }
}

// The position travels in the low word and the bar's own handle in the high word; the bar's style
// decides between the vertical and the horizontal message.
void send_scroll(Window bar, WParam code, int position) {
  const Message message = (window_style(bar) & kSbsVert) != 0 ? kWmVScroll : kWmHScroll;
  send_message(parent_window(bar), message, code, make_long(static_cast<std::uint32_t>(position), word_of(bar)));
}

// The system's scroll bar leaves its thumb where the program puts it: a line or page
// action only tells the parent, and a dragged thumb falls back unless the parent moves it.
void connect_scroll_bar(Window window, QScrollBar* bar) {
  QObject::connect(bar, &QAbstractSlider::sliderMoved, bar,
                   [window](int position) { send_scroll(window, kSbThumbTrack, position); });
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [window, bar](int action) {
    // scroll_code would turn this action into kSbThumbTrack, which the sliderMoved connection
    // already sends.
    if (action == QAbstractSlider::SliderMove) return;
    const int kept = bar->value();
    // Qt has moved the slider position by now but not yet the value, so putting the position back
    // cancels the step. With value 10 and page step 5, the position returns from 15 to 10 and the
    // parent gets kSbPageDown with 10.
    bar->setSliderPosition(kept);
    send_scroll(window, scroll_code(action), kept);
    if (is_window(window)) send_scroll(window, kSbEndScroll, 0);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [window, bar] {
    const int before = bar->value();
    const int dropped = bar->sliderPosition();
    // Cleared before the send, so that a true value afterwards can only come from a move made
    // while the parent handled the message.
    bar->setProperty("platform_ui_moved", false);
    send_scroll(window, kSbThumbPosition, dropped);
    if (!is_window(window)) return;
    if (!bar->property("platform_ui_moved").toBool()) bar->setValue(before);
    // Qt takes a differing slider position over as the value after this signal. Levelling the two
    // stops that: a thumb dragged from 20 to 35 reports 35 and returns to 20 unless moved.
    bar->setSliderPosition(bar->value());
    send_scroll(window, kSbEndScroll, 0);
  });
  // Without tracking the value stands still during a drag, so on release it still holds the
  // position from before.
  bar->setTracking(false);
}

void connect_list(Window window, ListBoxWidget* list) {
  const bool notify = (window_style(window) & kLbsNotify) != 0;
  if (!notify) return;
  // Told once the row is marked, as the caret alone (moved when the list gains the focus)
  // changes no selection.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [window, list] {
    if (!list->changing) notify_parent(window, kLbnSelChange);
  });
}

void connect_edit_changes(Window window, QObject* edit) {
  auto changed = [window] {
    notify_parent(window, kEnUpdate);
    notify_parent(window, kEnChange);
  };
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    // textChanged also fires for text the program sets, so the parent hears of those changes too.
    QObject::connect(line, &QLineEdit::textChanged, line, changed);
    const std::uint32_t style = window_style(window);
    if ((style & (kEsUppercase | kEsLowercase)) != 0) line->setValidator(new CaseValidator(line, style));
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(edit)) {
    QObject::connect(text, &QPlainTextEdit::textChanged, text, changed);
  }
}

}  // namespace

// A control without a parent drops the notification.
void notify_parent(Window control, std::uint16_t code) {
  const Window parent = parent_window(control);
  if (parent == Window::none) return;
  send_message(parent, kWmCommand, static_cast<WParam>(control_id(control)), make_long(word_of(control), code));
}

void connect_control_signals(Window window, QWidget* widget) {
  if (auto* list = dynamic_cast<ListBoxWidget*>(widget)) {
    connect_list(window, list);
  } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
    connect_scroll_bar(window, bar);
  } else if (qobject_cast<QGroupBox*>(widget) != nullptr) {
    return;
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // clicked is not emitted when the program checks a button, so only a real or simulated click
    // is reported.
    QObject::connect(button, &QAbstractButton::clicked, button, [window] { notify_parent(window, kBnClicked); });
  } else {
    connect_edit_changes(window, widget);
  }
}

}  // namespace platform::ui::qt
