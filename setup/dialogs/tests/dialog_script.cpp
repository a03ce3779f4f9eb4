/*
 * Works through a list of steps from a Qt timer, which keeps firing inside the loops of modal
 * dialogs. Each poll compares the caption of the newest visible dialog with the next step and, on
 * a match, runs that step's action once. A dialog that stays unmatched for too long is reported
 * and closed. The object must exist before the first dialog opens.
 */
#include "dialog_script.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace setup::dialogs::testing {
namespace {

namespace ui = platform::ui;
constexpr const char* kActedOn = "parlinoScriptActedOn";
constexpr int kPollMilliseconds = 5;
// 40 polls of 5 ms, so about 200 ms without a step.
constexpr int kIdlePollsBeforeClosing = 40;

void close_stray(ui::Window dialog) {
  QTest::keyClick(ui::testing::widget(dialog), Qt::Key_Escape);
  // Escape may already have closed the dialog or opened another one, so both are checked once the
  // key has taken effect.
  QTimer::singleShot(0, [dialog] {
    if (ui::is_window(dialog) && ui::testing::newest_dialog() == dialog) ui::end_dialog(dialog, -99);
  });
}

}  // namespace

DialogScript::DialogScript(std::deque<Step> steps) : steps_(std::move(steps)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start(kPollMilliseconds);
}

DialogScript::~DialogScript() {
  // The message after the macro is evaluated only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left, next on " << steps_.front().caption;
}

void DialogScript::poll() {
  const ui::Window dialog = ui::testing::newest_dialog();
  if (dialog == ui::Window::none || !ui::is_window_visible(dialog)) return;
  QWidget* widget = ui::testing::widget(dialog);
  const bool acted_on = widget->property(kActedOn).toBool();
  const std::string caption = platform::cp1252_to_utf8(ui::window_text(dialog));
  // The mark on the widget tells two dialogs with the same caption apart: the next step waits for
  // a new one unless it asks for the same dialog again.
  if (!steps_.empty() && steps_.front().caption == caption && (!acted_on || steps_.front().same_dialog_again)) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    widget->setProperty(kActedOn, true);
    idle_polls_ = 0;
    // Acting from a timer of its own lets this one go on polling in a dialog the step opens.
    QTimer::singleShot(0, [dialog, action = std::move(step.action)] {
      if (ui::is_window(dialog)) action(dialog);
    });
    return;
  }
  if (++idle_polls_ < kIdlePollsBeforeClosing) return;
  ADD_FAILURE() << "dialog \"" << caption << "\" left open"
                << (steps_.empty() ? std::string() : ", the next step expects \"" + steps_.front().caption + "\"")
                << "; its OK is " << (ui::is_window_enabled(ui::dialog_item(dialog, 1)) ? "enabled" : "disabled");
  idle_polls_ = 0;
  close_stray(dialog);
}

void click(ui::Window dialog, int id) {
  QTest::mouseClick(ui::testing::widget(ui::dialog_item(dialog, id)), Qt::LeftButton);
}

}  // namespace setup::dialogs::testing
