// The add-in's message dialogs driven as a person would: their answers, the Help button's
// state for help id 999, the pop-up topic for 100, and their pictures in both languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "parlino/ui/message_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"
#include "testing/temp_dir.h"

namespace parlino::ui {
namespace {

using platform::ui::Window;
using settings::UiLanguage;
namespace pt = platform::ui::testing;

struct Answer {
  const char* name;
  bool question;
  int key;
  std::int16_t expected;
};

TEST(MessageDialogs, AnswersFollowTheButtonsAndEscapeIsZero) {
  const Answer cases[] = {
      {"OK by Enter", false, Qt::Key_Return, 1},
      {"notice by Escape", false, Qt::Key_Escape, 0},
      {"Yes by Enter on the focused Yes button", true, Qt::Key_Return, 1},
      {"question by Escape", true, Qt::Key_Escape, 0},
  };
  for (const Answer& answer : cases) {
    // Item 1 is OK in a notice and Yes in a question, so one handler serves both. The focus is set
    // first because Enter is meant to press the focused button.
    pt::when_dialog_runs([&](Window dialog) {
      const Window target = platform::ui::dialog_item(dialog, 1);
      platform::ui::set_focus(target);
      pt::press_key(target, answer.key);
    });
    const std::int16_t result = answer.question ? AskYesNo(UiLanguage::german, Window::none, "Frage?", 30)
                                                : ShowNotice(UiLanguage::german, Window::none, "Hinweis", 30);
    EXPECT_EQ(result, answer.expected) << answer.name;
  }
}

TEST(MessageDialogs, HelpIsDisabledFor999AndEnabledOtherwise) {
  for (const int helpId : {999, 30}) {
    bool enabled = false;
    pt::when_dialog_runs([&](Window dialog) {
      // Read while the dialog is up, since its controls are gone once ShowNotice returns.
      enabled = platform::ui::is_window_enabled(platform::ui::dialog_item(dialog, kHelpButtonId));
    });
    ShowNotice(UiLanguage::english, Window::none, "Text", helpId);
    EXPECT_EQ(enabled, helpId != 999) << helpId;
  }
}

TEST(MessageDialogs, AreCentredOnTheScreenByTheirClientSize) {
  platform::ui::Rect placed;
  platform::ui::Rect client;
  pt::when_dialog_runs([&](Window dialog) {
    placed = platform::ui::window_rect(dialog);
    client = platform::ui::client_rect(dialog);
    platform::ui::end_dialog(dialog, 1);
  });
  EXPECT_EQ(ShowNotice(UiLanguage::german, Window::none, "Mitte", 999), 1);
  const platform::ui::Size screen = platform::ui::screen_size();
  // The halves are divided separately: a screen 1024 wide and a client area 301 wide give 512 -
  // 150 = 362, where (1024 - 301) / 2 would give 361. The frame is not counted, so the outer
  // window as a whole need not be centred.
  EXPECT_EQ(placed.left, screen.width / 2 - client.width() / 2);
  EXPECT_EQ(placed.top, screen.height / 2 - client.height() / 2);
}

TEST(MessageDialogs, HelpFor100OpensThePopupTopic) {
  parlino::testing::TempDir directory;
  const std::string help = directory.path() + "/parlinoe.hlp";
  QFile file(QString::fromStdString(help));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The second topic shows where topic 100 ends: the pop-up must contain neither the heading after
  // #100 nor anything from #120 on.
  file.write("Parlino\n#100 Installation\nThe installation is incorrect.\n#120 Options\nOptions.\n");
  // Closed before the dialog asks for help, so that the text is in the file and not still in the
  // buffer of QFile.
  file.close();
  SetHelpFilePath(help);
  QString shown;
  pt::when_dialog_runs([&](Window dialog) {
    QTest::mouseClick(pt::widget(platform::ui::dialog_item(dialog, kHelpButtonId)), Qt::LeftButton);
    // The pop-up is a top-level widget of its own, found by its object name. Its text is copied
    // out before the second loop closes it, and closing it keeps it from staying open for later
    // tests.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "help_popup" && widget->isVisible()) shown = widget->property("text").toString();
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "help_popup") widget->close();
    }
  });
  ShowNotice(UiLanguage::english, Window::none, "The installation is not correct!", 100);
  EXPECT_EQ(shown, "The installation is incorrect.");
}

TEST(MessageDialogs, PicturesOfTheFourTemplates) {
  struct Shot {
    const char* name;
    bool question;
    UiLanguage language;
    const char* text;
  };
  const Shot shots[] = {
      {"MSGBOX", false, UiLanguage::german, "Das W\xF6rterbuch wird bereits benutzt!"},
      {"MSGBOXE", false, UiLanguage::english, "The dictionary is already in use!"},
      {"MSGBOXYESNO", true, UiLanguage::german, "Wollen Sie die \xC4nderungen speichern?"},
      {"MSGBOXYESNOE", true, UiLanguage::english, "Do you want to save the changes?"},
  };
  for (const Shot& shot : shots) {
    std::string caption;
    pt::when_dialog_runs([&](Window dialog) {
      caption = platform::ui::window_text(dialog);
      pt::save_shot(dialog, shot.name);
      platform::ui::end_dialog(dialog, 1);
    });
    // Kind and language together choose the template, while the caption checked below depends on
    // the language alone. Help id 999 gives all four pictures a disabled Help button.
    shot.question ? AskYesNo(shot.language, Window::none, shot.text, 999)
                  : ShowNotice(shot.language, Window::none, shot.text, 999);
    EXPECT_EQ(caption, shot.language == UiLanguage::german ? "Morvenhal W\xF6rterbuch" : "Morvenhal dictionary");
  }
}

}  // namespace
}  // namespace parlino::ui
