// The lookup window's keyword list in the real host on the real data sets: its keys at the
// edges and away from them, the scroll bar, the pop-up menu and its commands, the colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"
#include "testing/file_bytes.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using ::testing::ElementsAre;
using Rows = std::vector<std::string>;

// Works the keyword list with keys, scroll messages and its pop-up menu, and compares the rows
// before and after. The list shows a page of up to 13 keywords out of a longer index, so moving
// past an edge refills it, while moving inside it shifts just the caret. Menus, messages and the
// colour chooser run their own event loops inside the click that opens them, so whatever answers
// them is set up before that click. ListMenu adds this for the menu and the chooser.
constexpr int kField = 1008, kList = 1009, kBar = 1011;

// The range is half open: Slice(page, 1, 13) gives rows 1 to 12, twelve in all.
std::vector<std::string> Slice(const Rows& rows, std::size_t from, std::size_t to) {
  return {rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to)};
}

class KeywordList : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
    ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &English/German"));
    window_ = host_.Dialog();
    ASSERT_NE(window_, Window::none);
  }
  void TearDown() override {
    // A test may have closed the window or put a new one into window_, so the handle is checked
    // before the close command goes out.
    if (is_window(window_)) send_message(window_, kWmCommand, 2, 0);
    platform::ui::testing::pump();
  }
  Window List() const { return dialog_item(window_, kList); }
  // The caret on `row`, then the key pressed in the list as the keyboard sends it.
  void PressInList(int row, int qtKey) {
    // Setting the row by message makes the starting caret independent of earlier keys and clicks.
    send_message(List(), kLbSetCurSel, static_cast<WParam>(row));
    set_focus(List());
    platform::ui::testing::press_key(List(), qtKey);
    platform::ui::testing::pump();
  }
  Rows Rows13() const { return host_.ListRows(); }
  void Scroll(WParam code, int position = 0) {
    // The message carries the thumb position in the low word and the scroll bar's handle in the
    // high word.
    send_message(window_, kWmVScroll, code,
                 make_long(static_cast<std::uint32_t>(position), word_of(dialog_item(window_, kBar))));
    platform::ui::testing::pump();
  }
  // Reads the file itself, so a check on it sees what was really written.
  std::string SettingsBytes() const { return parlino::testing::ReadFile(host_.directory().file("winword6.ini")); }

  AddinHost host_;
  Window window_ = Window::none;
};

TEST_F(KeywordList, KeysAtTheEdgesRefillTheListAndAwayFromThemOnlyMoveTheCaret) {
  host_.TypeInField("house");
  const Rows page = Rows13();
  ASSERT_EQ(page.size(), 13u);
  ASSERT_EQ(page[0], "house");

  // Pages overlap by one row: the old row 12 becomes the new row 0, while the caret stays on row
  // 12.
  PressInList(12, Qt::Key_PageDown);  // a new page starting with the bottom row
  const Rows next = Rows13();
  EXPECT_EQ(next[0], page[12]);
  EXPECT_EQ(host_.ListSelection(), 12);

  host_.TypeInField("house");
  // The page moves by one keyword, so old rows 1 to 12 become rows 0 to 11. The new bottom row is
  // next[1], because next[0] is the old bottom row itself.
  PressInList(12, Qt::Key_Down);  // one keyword further: the next page's second row
  EXPECT_EQ(Slice(Rows13(), 0, 12), Slice(page, 1, 13));
  EXPECT_EQ(Rows13()[12], next[1]);
  EXPECT_EQ(host_.ListSelection(), 12);

  PressInList(0, Qt::Key_Up);  // back again
  EXPECT_EQ(Rows13(), page);
  EXPECT_EQ(host_.ListSelection(), 0);

  PressInList(0, Qt::Key_PageUp);  // a new page ending with the top row
  const Rows previous = Rows13();
  EXPECT_EQ(previous[12], page[0]);
  EXPECT_EQ(host_.ListSelection(), 0);

  // Rows 0 and 12 appear here too, with the key that leads into the page: Down from 0 gives 1 and
  // Up from 12 gives 11, both without a refill.
  struct Away {
    int row;
    int key;
    int caret;
  } aways[] = {{5, Qt::Key_Down, 6}, {5, Qt::Key_Up, 4}, {0, Qt::Key_Down, 1}, {12, Qt::Key_Up, 11}};
  for (const Away& away : aways) {
    PressInList(away.row, away.key);
    EXPECT_EQ(Rows13(), previous) << away.row << " " << away.key;
    EXPECT_EQ(host_.ListSelection(), away.caret) << away.row << " " << away.key;
  }
}

TEST_F(KeywordList, TabF7AndTheFieldsTabMoveTheFocus) {
  PressInList(5, Qt::Key_Tab);
  // 1019 is the entry pane; F7 leads from the list back to the keyword field, and Tab from there
  // into the list.
  EXPECT_EQ(control_id(focus_window()), 1019);
  PressInList(5, Qt::Key_F7);
  EXPECT_EQ(control_id(focus_window()), kField);
  platform::ui::testing::press_key(dialog_item(window_, kField), Qt::Key_Tab);
  EXPECT_EQ(control_id(focus_window()), kList);
}

TEST_F(KeywordList, TheScrollBarPagesLinesJumpsAndGoesToTheTop) {
  host_.TypeInField("house");
  const Rows page = Rows13();
  Scroll(kSbPageDown);
  EXPECT_EQ(Rows13()[0], page[12]);
  // Row 0 holds page[12] at this point; paging up moves it to row 12, where it stood at the start.
  Scroll(kSbPageUp);
  EXPECT_EQ(Rows13()[12], page[12]);
  host_.TypeInField("house");
  Scroll(kSbLineDown);
  EXPECT_EQ(Rows13()[0], page[1]);
  Scroll(kSbLineUp);
  EXPECT_EQ(Rows13(), page);

  Scroll(kSbTop);
  const Rows top = Rows13();
  EXPECT_NE(top, page);
  Scroll(kSbThumbPosition, 50);
  const Rows middle = Rows13();
  EXPECT_NE(middle, top);
  EXPECT_NE(middle, page);
  // Dragging the thumb leaves the rows alone; they change when a final position arrives.
  Scroll(kSbThumbTrack, 90);
  EXPECT_EQ(Rows13(), middle);
  // "Top" starts at the first key not below "-"; the index's first keys (quoted phrases)
  // sort before it.
  EXPECT_GE(top[0], "-");
  Scroll(kSbThumbPosition, 0);
  EXPECT_LT(Rows13()[0], "-");
}

TEST_F(KeywordList, PageDownOnTheScrollBarAtTheEndOfTheIndexDoesNothing) {
  // Position 100 lands on the last keywords. Fewer than 13 rows show that none follow, so neither
  // a page nor a line further may change the list.
  Scroll(kSbThumbPosition, 100);
  const Rows end = Rows13();
  ASSERT_FALSE(end.empty());
  ASSERT_LT(end.size(), 13u);
  Scroll(kSbPageDown);
  EXPECT_EQ(Rows13(), end);
  Scroll(kSbLineDown);
  EXPECT_EQ(Rows13(), end);
}

// Chooses in the next pop-up menu once it is up: its texts into `texts`, then `downs` times
// Down and Enter (0: Escape). A menu still open afterwards is closed.
void ChooseInNextMenu(int downs, QStringList* texts = nullptr) {
  // The zero timer fires inside the menu's own loop, which starts with the click made after this
  // call.
  QTimer::singleShot(0, [downs, texts] {
    // The guarded pointer turns null if the menu is destroyed by the keys, so the later check does
    // not touch a dead widget.
    QPointer<QWidget> menu = QApplication::activePopupWidget();
    if (menu == nullptr) return;
    if (texts != nullptr) {
      for (QAction* action : menu->actions()) *texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, downs == 0 ? Qt::Key_Escape : Qt::Key_Return);
    QTimer::singleShot(0, [menu] {
      if (menu != nullptr && menu->isVisible()) menu->close();
    });
  });
}

// Each value is the number of Down presses that reaches the item. Separators are skipped, so
// kDelete is 3 although a line stands between it and kChangedColour. The order must match the
// menu's.
enum MenuItem { kNewColour = 1, kChangedColour, kDelete, kInsert, kSynonyms };

class ListMenu : public KeywordList {
 protected:
  // A right click on the list's second row, and the menu's item chosen.
  void RightClickAndChoose(int item, QStringList* texts = nullptr) {
    ChooseInNextMenu(item, texts);
    QWidget* list = platform::ui::testing::widget(List());
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(20, 22));
    platform::ui::testing::pump();
  }
  // The colour chooser, once it runs (polled: it opens inside the menu's loop): what it
  // was handed, then the colour set and OK, or Cancel.
  void WhenColourChooserRuns(std::optional<QColor> chosen) {
    chooserShown_ = false;
    // Replacing the timer destroys the one before it, so an earlier poll cannot answer this
    // chooser.
    chooserTimer_ = std::make_unique<QTimer>();
    QObject::connect(chooserTimer_.get(), &QTimer::timeout, [this, chosen] {
      auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr) return;
      // Stopped before the chooser is answered, so later ticks cannot handle it a second time.
      chooserTimer_->stop();
      chooserShown_ = true;
      current_ = chooser->currentColor();
      for (QWidget* child : chooser->findChildren<QWidget*>()) {
        // The picker is a class internal to Qt, so it is recognised by its class name instead of a
        // cast.
        if (QByteArray(child->metaObject()->className()).endsWith("QColorPicker")) pickerVisible_ = child->isVisible();
      }
      chooser->grab().save(QStringLiteral(PARLINO_BINARY_DIR "/shots/colour_chooser.png"));
      custom_.clear();
      for (int i = 0; i < 16; ++i) custom_.push_back(QColorDialog::customColor(i));
      if (chosen) {
        chooser->setCurrentColor(*chosen);
        chooser->accept();
      } else {
        chooser->reject();
      }
    });
    chooserTimer_->start(10);
  }
  std::unique_ptr<QTimer> chooserTimer_;
  bool chooserShown_ = false;
  // Starts as true, so a chooser in which no picker is found fails the check for a hidden one.
  bool pickerVisible_ = true;
  QColor current_;
  std::vector<QColor> custom_;
};

TEST_F(ListMenu, TheEnglishMenuInItsOrder) {
  QStringList texts;
  RightClickAndChoose(0, &texts);
  EXPECT_THAT(texts, ElementsAre("Color &New", "Color &Changed", "-", "&Delete Entry", "&Insert Entry", "-",
                                 "&Synonyms(Word)"));
}

TEST(GermanListMenu, TheGermanMenuInItsOrder) {
  // The fixture opens the English menu item, so this test builds its own host with "german" and
  // closes the window itself.
  AddinHost host(wordhost::HostLanguage::english, "german");
  host.OpenDocument(QStringLiteral("Ich bin im Haus."), QStringLiteral("aus"));
  ASSERT_TRUE(host.PickMenuItem("Tools", "Wörterbuch &Deutsch/Englisch"));
  const Window window = host.Dialog();
  ASSERT_NE(window, Window::none);
  QStringList texts;
  ChooseInNextMenu(0, &texts);
  QTest::mouseClick(platform::ui::testing::widget(dialog_item(window, kList)), Qt::RightButton, Qt::NoModifier,
                    QPoint(20, 22));
  platform::ui::testing::pump();
  EXPECT_THAT(texts, ElementsAre("Farbe &Neuanlage", "Farbe &Veränderung", "-", "Eintrag &löschen",
                                 "Eintrag &hinzufügen", "-", "&Synonyme(Word)"));
  send_message(window, kWmCommand, 2, 0);
}

TEST_F(ListMenu, InsertAndDeleteAnOwnKeyword) {
  // The keyword is added to a copy: other tests read the shared data sets meanwhile.
  send_message(window_, kWmCommand, 2, 0);
  // The window on the shared data is closed first; the menu command then opens the copy, and
  // window_ takes the new handle so that List and TearDown work on the right window.
  host_.UseOwnDataSet();
  ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &English/German"));
  window_ = host_.Dialog();
  ASSERT_NE(window_, Window::none);
  host_.TypeInField("qzxkeyword");
  {
    std::string asked;
    // Must live until the menu choice is done; the block ends it before the next message is
    // prepared.
    const auto question = testing::ConfirmNextMessage(asked);
    RightClickAndChoose(kInsert);
    EXPECT_EQ(asked, "Do you want to add the keyword <qzxkeyword>?");
  }
  const Rows rows = Rows13();
  ASSERT_THAT(rows, ::testing::Contains("qzxkeyword"));
  const auto at = std::find(rows.begin(), rows.end(), "qzxkeyword") - rows.begin();
  // Deleting works on the selected keyword, and the right click does not select one, so the row is
  // set here.
  send_message(List(), kLbSetCurSel, static_cast<WParam>(at));
  {
    std::string asked;
    const auto question = testing::ConfirmNextMessage(asked);
    RightClickAndChoose(kDelete);
    EXPECT_TRUE(question->ran());
    EXPECT_THAT(asked, ::testing::HasSubstr("qzxkeyword"));
  }
  EXPECT_THAT(Rows13(), ::testing::Not(::testing::Contains("qzxkeyword")));
}

TEST_F(ListMenu, SynonymsWithoutASelectedKeywordAskForOne) {
  // -1 clears the selection. The right click on the second row leaves it cleared, so the command
  // finds no keyword.
  send_message(List(), kLbSetCurSel, static_cast<WParam>(-1));
  std::string said;
  const auto notice = testing::ConfirmNextMessage(said);
  RightClickAndChoose(kSynonyms);
  EXPECT_EQ(said, "Please select a keyword!");
}

TEST_F(ListMenu, SynonymsOfTheSelectedKeywordAsItStands) {
  host_.TypeInField("English");
  const Rows rows = Rows13();
  // The comparison respects case, so it finds the capitalised row even beside "english".
  const auto capital = std::find(rows.begin(), rows.end(), "English");
  ASSERT_NE(capital, rows.end());
  // The menu and F4 must lead to the same search. The row is selected anew each time, since the
  // first round opened and closed a dialog.
  for (bool byKey : {false, true}) {
    send_message(List(), kLbSetCurSel, static_cast<WParam>(capital - rows.begin()));
    std::string title;
    const testing::NextDialog results([&title](Window dialog) {
      title = window_text(dialog);
      send_message(dialog, kWmCommand, 2, 0);
    });
    if (byKey) {
      set_focus(List());
      platform::ui::testing::press_key(List(), Qt::Key_F4);
      platform::ui::testing::pump();
    } else {
      RightClickAndChoose(kSynonyms);
    }
    EXPECT_EQ(title, "Synonyms[English]") << byKey;  // the field's F4 would search "english"
  }
}

TEST_F(ListMenu, ColourOkWritesTheSettingAndKeepsTheSelectedRow) {
  host_.TypeInField("house");
  send_message(List(), kLbSetCurSel, 3);
  WhenColourChooserRuns(QColor(0x11, 0x22, 0x33));
  RightClickAndChoose(kNewColour);
  ASSERT_TRUE(chooserShown_);
  EXPECT_EQ(current_, QColor(0, 0, 255));  // the default new-entry colour handed in
  EXPECT_FALSE(pickerVisible_);
  ASSERT_EQ(custom_.size(), 16u);
  for (const QColor& colour : custom_) EXPECT_EQ(colour, custom_[0]);
  // The right click lands on row 1, yet row 3 stays selected through the menu and the chooser.
  EXPECT_EQ(host_.ListSelection(), 3);
  // The colour is stored in decimal with red in the lowest byte: 17 + 34 * 256 + 51 * 65536 =
  // 3351057.
  EXPECT_THAT(SettingsBytes(), ::testing::HasSubstr("NewColor=3351057\n"));  // 0x332211

  WhenColourChooserRuns(QColor(0x44, 0x55, 0x66));
  RightClickAndChoose(kChangedColour);
  ASSERT_TRUE(chooserShown_);
  EXPECT_EQ(current_, QColor(255, 0, 0));
  EXPECT_THAT(SettingsBytes(), ::testing::HasSubstr("ChangeColor=6706500\n"));  // 0x665544
}

TEST_F(ListMenu, ColourCancelChangesNothing) {
  host_.TypeInField("house");
  send_message(List(), kLbSetCurSel, 2);
  // The whole file is compared, so a cancelled chooser may not alter any setting, not just the two
  // colours.
  const std::string before = SettingsBytes();
  for (int item : {kNewColour, kChangedColour}) {
    WhenColourChooserRuns(std::nullopt);
    RightClickAndChoose(item);
    EXPECT_TRUE(chooserShown_);
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_EQ(host_.ListSelection(), 2);
  }
}

}  // namespace
}  // namespace parlino::addin
