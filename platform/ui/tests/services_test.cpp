// The services beside windows, driven as a person would: pop-up and system menus, the
// colour chooser, message boxes, the clipboard's text conversion, help topics and cursors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/kernel/message_box.h"
#include "platform/kernel/testing/recording_message_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"
#include "testing/temp_dir.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// The edit 1008 also serves the clipboard and cursor tests, and takes the keys for the system
// menu.
constexpr ControlTemplate kControls[] = {
    {1008, kEditClass, "", kWsBorder | kWsTabStop | kEsAutoHScroll, {5, 5, 100, 12}},
    {1, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {5, 30, 40, 14}},
};
constexpr DialogTemplate kDialog{
    "SERVICES", kWsPopup | kWsCaption | kWsSysMenu, {0, 0, 150, 60}, "Services", 8, "MS Sans Serif", kControls};

// Commands from the edit are left out, so its own notifications do not disturb the exact
// comparisons. System commands are logged but answered with 0, which leaves them to the default
// handling; the Cancel command after Close depends on that.
LResult recording_dialog(Window, Message message, WParam word, LParam) {
  if ((message == kWmCommand && word != 1008) || message == kWmSysCommand) {
    seen().push_back({"dialog", message, word});
    return message == kWmCommand ? 1 : 0;
  }
  return 0;
}

// Chooses a menu item once the menu is up: `downs` times Down, then Enter (or Escape).
// A menu the keys left open is closed, unless the next script has taken it over.
void choose_in_next_menu(int downs, bool escape = false) {
  // Numbers the scripts, so that the clean-up of an older one can tell that a newer one has been
  // queued and keep away from its menu.
  static int scripts = 0;
  const int script = ++scripts;
  // The timer fires inside the event loop the menu runs, so this function has to be called before
  // the call that opens the menu and waits.
  QTimer::singleShot(0, [downs, escape, script] {
    QPointer<QWidget> menu = QApplication::activePopupWidget();
    if (menu == nullptr) return;
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, escape ? Qt::Key_Escape : Qt::Key_Return);
    // Runs one turn later, when the keys have had their effect. Without it a menu still open would
    // keep the waiting call from returning. The guarded pointer turns null if the menu is already
    // deleted.
    QTimer::singleShot(0, [menu, script] {
      if (menu != nullptr && menu->isVisible() && script == scripts) menu->close();
    });
  });
}

class Services : public testing::ShownDialogTest {
 protected:
  void SetUp() override { ShowDialog(kDialog, recording_dialog); }
};

TEST_F(Services, APopupMenusChoiceArrivesAtTheOwnerAsACommand) {
  const Menu menu = create_popup_menu();
  append_menu(menu, kMfString, 7, "Farbe &Neuanlage");
  append_menu(menu, kMfSeparator, 0, "");
  append_menu(menu, kMfString, 10, "Eintrag &l\xF6schen");
  // The separator counts as an item.
  EXPECT_EQ(menu_item_count(menu), 3);
  // The first Down lands on 7 and the second passes over the separator to 10.
  choose_in_next_menu(2);
  EXPECT_TRUE(track_popup_menu(menu, kTpmLeftButton, client_to_screen(dialog_, Point{10, 10}), dialog_));
  EXPECT_EQ(seen(), (std::vector<Seen>{{"dialog", kWmCommand, 10}}));
  seen().clear();
  // Escape without a choice must give a false result and send the owner nothing.
  choose_in_next_menu(0, true);
  EXPECT_FALSE(track_popup_menu(menu, kTpmLeftButton, Point{10, 10}, dialog_));
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(destroy_menu(menu));
}

TEST_F(Services, TheSystemMenuOpensWithAltSpaceAndOnTheBackgroundAndSendsSystemCommands) {
  const Menu menu = system_menu(dialog_);
  append_menu(menu, kMfSeparator, 0, "");
  append_menu(menu, kMfString, 140, "&Abbrevations");
  // Asking again gives the same menu, so the items appended above stay in the dialog's own menu.
  EXPECT_EQ(system_menu(dialog_), menu);
  // Two Downs reach Close, as the second half of the test shows, and a third passes the new
  // separator to 140.
  choose_in_next_menu(3);
  testing::press_key(dialog_item(dialog_, 1008), Qt::Key_Space, Qt::AltModifier);
  EXPECT_EQ(seen(), (std::vector<Seen>{{"dialog", kWmSysCommand, 140}}));

  seen().clear();
  choose_in_next_menu(2);
  QTest::mouseClick(testing::widget(dialog_), Qt::RightButton, Qt::NoModifier, QPoint(150, 80));
  // One choice leaves two entries: the procedure answers 0 to the Close system command, and the
  // default handling then sends the dialog a Cancel command.
  EXPECT_EQ(seen(), (std::vector<Seen>{{"dialog", kWmSysCommand, kScClose}, {"dialog", kWmCommand, kIdCancel}}));
}

TEST_F(Services, TheColourChooserStartsFromTheColoursHandedIn) {
  ColourChoice choice;
  choice.current = rgb(0, 0, 0xFF);
  choice.custom.fill(rgb(0xC0, 0xC0, 0xC0));
  QColor shown;
  QColor custom;
  // Capturing locals by reference works because choose_colour does not return before the chooser
  // is closed, so they are still alive when the script runs.
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (chooser == nullptr) return;
    shown = chooser->currentColor();
    // Every custom slot was filled with the same grey, so slot 5 stands for the rest.
    custom = QColorDialog::customColor(5);
    chooser->setCurrentColor(QColor(0xFF, 0, 0));
    chooser->accept();
  });
  EXPECT_EQ(choose_colour(dialog_, choice), std::optional<Colour>(rgb(0xFF, 0, 0)));
  EXPECT_EQ(shown, QColor(0, 0, 0xFF));
  EXPECT_EQ(custom, QColor(0xC0, 0xC0, 0xC0));

  QTimer::singleShot(0, [] {
    if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) chooser->reject();
  });
  // A rejected chooser gives no colour at all, not the one it started with.
  EXPECT_EQ(choose_colour(dialog_, choice), std::nullopt);
}

TEST_F(Services, TheColourChoosersFullPartShowsUnlessPrevented) {
  for (bool prevented : {false, true}) {
    ColourChoice choice;
    choice.full_open_prevented = prevented;
    std::vector<QString> visible;
    QTimer::singleShot(0, [&visible] {
      auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr) return;
      // The picker is an internal class of Qt that cannot be named in a cast, so it is found by
      // its class name. Comparing only the end of the name allows for a namespace in front.
      for (QWidget* child : chooser->findChildren<QWidget*>()) {
        const QString name = QString::fromLatin1(child->metaObject()->className());
        auto* button = qobject_cast<QPushButton*>(child);
        if (child->isVisible() && (name.endsWith("QColorPicker") || button != nullptr))
          visible.push_back(button != nullptr ? button->text() : name);
      }
      chooser->accept();
    });
    EXPECT_TRUE(choose_colour(dialog_, choice).has_value());
    const bool picker = std::find_if(visible.begin(), visible.end(), [](const QString& shown) {
                          return shown.endsWith("QColorPicker");
                        }) != visible.end();
    EXPECT_EQ(picker, !prevented);
    // The count includes the picker and each visible push button. Preventing the full part takes
    // away three of the five.
    EXPECT_EQ(visible.size(), prevented ? 2u : 5u) << prevented;  // OK, Cancel (+ picker, add, pick screen)
  }
}

TEST_F(Services, MessageBoxesAnswerTheButtonPressed) {
  struct Case {
    std::uint32_t style;
    int key;
    int answer;
  };
  // In the last case Enter alone must answer No, because kMbDefaultButton2 makes the second button
  // the default one.
  const Case cases[] = {
      {kMbOk | kMbIconStop, Qt::Key_Return, kIdOk},
      {kMbOkCancel, Qt::Key_Escape, kIdCancel},
      {kMbYesNo | kMbIconQuestion | kMbDefaultButton2, Qt::Key_Return, kIdNo},
  };
  for (const Case& box : cases) {
    QString text;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      text = shown->text();
      QTest::keyClick(shown, static_cast<Qt::Key>(box.key));
      // If the key did not close the box, this does, so that message_box returns and the test
      // fails on its answer and does not hang. The guarded pointer covers a box that is already
      // gone.
      QTimer::singleShot(0, [still = QPointer<QMessageBox>(shown)] {
        if (still != nullptr && still->isVisible()) still->done(0);
      });
    });
    EXPECT_EQ(message_box(dialog_, "Interner Fehler(1)!", "Parlino", box.style), box.answer) << box.style;
    EXPECT_EQ(text, QString::fromUtf8("Interner Fehler(1)!")) << box.style;
  }
}

TEST_F(Services, ClipboardTextLeavesAsUnicodeThroughTheInstalledConversion) {
  // The pair converts in both directions. Byte 0x81, which has no character in cp1252, stands for
  // U+0259, and other codes keep their number. The cast to unsigned char matters where char is
  // signed: 0xE4 would otherwise widen to 0xFFFFFFE4.
  set_clipboard_text_conversion({[](std::string_view cp1252) {
                                   std::u32string out;
                                   for (const char byte : cp1252)
                                     out.push_back(byte == '\x81' ? U'\u0259' : static_cast<unsigned char>(byte));
                                   return out;
                                 },
                                 [](std::u32string_view unicode) {
                                   std::string out;
                                   for (const char32_t code : unicode)
                                     out.push_back(code == U'\u0259' ? '\x81' : static_cast<char>(code));
                                   return out;
                                 }});
  const Window edit = dialog_item(dialog_, 1008);
  set_window_text(edit, "h\x81us \xE4");
  // Start 0 and end 3 select the first three characters, so the copy holds the converted byte but
  // not the last letter.
  send_message(edit, kEmSetSel, 0, make_long(0, 3));
  send_message(edit, kWmCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("h\u0259u"));
  // Now the other way: Unicode text put there by Qt must come back as single bytes.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u0259\u00fc"));
  EXPECT_EQ(clipboard_text(), std::optional<std::string>("\x81\xFC"));
  // The end 0xFFFF lies past the text and so selects all of it; the paste then replaces the old
  // content.
  send_message(edit, kEmSetSel, 0, make_long(0, 0xFFFF));
  testing::press_key(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window_text(edit), "\x81\xFC");
  // The conversion is installed for the whole process, so it is taken out again before other tests
  // run.
  set_clipboard_text_conversion({});
}

TEST_F(Services, ABitmapGoesOnTheClipboard) {
  // Static, so that the bytes stay valid after the test for a registration that is not undone
  // here.
  static const std::vector<std::uint8_t> image = testing::sixteen_colour_bitmap();
  register_resource(ResourceType::bitmap, 990, image);
  const Bitmap bitmap = load_bitmap(990);
  ASSERT_TRUE(set_clipboard_bitmap(bitmap));
  EXPECT_TRUE(clipboard_has_bitmap());
  // The bitmap is 4 by 2 and stored bottom-up. Its first stored row is 0x22, so y 1 shows palette
  // entry 2, which is blue.
  EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(0, 1), QColor(0, 0, 0xFF));
  delete_bitmap(bitmap);
  // The deleted handle is refused.
  EXPECT_FALSE(set_clipboard_bitmap(bitmap));
  set_clipboard_text("text");
  EXPECT_FALSE(clipboard_has_bitmap());
}

TEST_F(Services, HelpOpensTopicsAndSaysWhenItCannot) {
  parlino::testing::TempDir directory;
  // A line with # and a number opens a topic and gives its title; the lines after it are the
  // topic's text. Topic 140 therefore shows up as the window title checked below.
  directory.write("test.hlp", "Test help\n#10 Lookup window\nType a word.\n#140 Abbrevations\nadj. adjective\n");
  EXPECT_TRUE(show_help(dialog_, directory.file("test.hlp"), HelpCommand::context, 140));
  QWidget* viewer = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "help_viewer" && widget->isVisible()) viewer = widget;
  }
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), "Abbrevations");
  EXPECT_TRUE(show_help(dialog_, directory.file("test.hlp"), HelpCommand::quit, 0));
  testing::pump();

  // From here on message boxes are recorded, not shown, so a failed request cannot stop the test
  // in a modal box.
  RecordingMessageBox boxes;
  ScopedMessageBoxBackend use(boxes);
  // The file exists but has no topic 55; the next call names a file that does not exist. Each must
  // give one message.
  EXPECT_FALSE(show_help(dialog_, directory.file("test.hlp"), HelpCommand::popup, 55));
  EXPECT_FALSE(show_help(dialog_, directory.file("missing.hlp"), HelpCommand::context, 10));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].text.find("missing.hlp"), std::string::npos);
}

WindowProcedure g_edit_before = nullptr;

// Answers the set-cursor message itself and returns 1 to say that the cursor is set. Other
// messages go on to the procedure it replaced.
LResult search_cursor_edit(Window window, Message message, WParam word, LParam value) {
  if (message == kWmSetCursor) {
    set_cursor(Cursor::wait);
    return 1;
  }
  return call_window_procedure(g_edit_before, window, message, word, value);
}

TEST_F(Services, ACursorSetInTheSetCursorMessageShowsOverThatWindow) {
  const Window edit = dialog_item(dialog_, 1008);
  QTest::mouseMove(testing::widget(edit), QPoint(5, 5));
  EXPECT_EQ(testing::widget(edit)->cursor().shape(), Qt::IBeamCursor);
  g_edit_before = set_window_procedure(edit, search_cursor_edit);
  // A point other than the first, so that the mouse really moves and the window is asked for its
  // cursor again.
  QTest::mouseMove(testing::widget(edit), QPoint(6, 6));
  EXPECT_EQ(testing::widget(edit)->cursor().shape(), Qt::WaitCursor);

  // Outside a set-cursor message the wait cursor applies to the whole application, as Qt's
  // override cursor.
  const Cursor previous = set_cursor(Cursor::wait);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The previous cursor may itself be the wait cursor, since the edit's procedure set it. Putting
  // that back would keep the override, so the arrow is used then.
  set_cursor(previous == Cursor::wait ? Cursor::arrow : previous);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace platform::ui
