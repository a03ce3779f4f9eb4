// The add-in end to end in the real host, on the real data sets: set-up in the host, the
// lookup window over a document, and the window driven as a person drives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMenu>
#include <QTextCursor>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "parlino/settings/shared_settings.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/testing/fixed_clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"
#include "wordhost/workspace.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using ::testing::Contains;
using ::testing::HasSubstr;
using wordhost::HostLanguage;

// Control ids of the lookup window, passed to host.Click and host.ControlText. The tests below
// write two further ids as plain numbers: 1009 for the keyword list and 1017 for the text inside a
// notice.
constexpr int kInsert = 1001, kLeft = 1002, kRight = 1003, kLookUp = 1006, kField = 1008, kLabel = 1018, kPane = 1019,
              kCopy = 1012, kTranslate = 1016, kClose = 2;

// A null menu gives an empty list, so a menu that was not found fails the matcher instead of
// crashing the test. The texts keep their & mnemonic marks, so expected names must carry them too.
QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  if (menu != nullptr) {
    for (QAction* action : menu->actions()) texts << action->text();
  }
  return texts;
}

// Binary mode keeps each \r\n as it stands on disk, which the exact comparisons of the translation
// list depend on. A file that cannot be opened gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(AddinSetUp, AnEnglishHostGetsTheEnglishItemsInToolsAndTheToolbarWithThreeFaces) {
  AddinHost host(HostLanguage::english);
  // A superset match leaves room for whatever other items the menu holds; only a missing
  // dictionary item fails.
  EXPECT_THAT(MenuTexts(host.window().menu_titled("Tools")),
              ::testing::IsSupersetOf(
                  {QStringLiteral("Dictionary &English/German"), QStringLiteral("Dictionary &German/English")}));
  QToolBar* toolbar = host.window().toolbar_named("Parlino");
  ASSERT_NE(toolbar, nullptr);
  // Fatal on purpose: the loop below indexes actions 0 to 2 and must not run on a shorter toolbar.
  ASSERT_EQ(toolbar->actions().size(), 3);
  const char* texts[] = {"E", "D", "R"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(toolbar->actions()[i]->text(), QString::fromLatin1(texts[i]));
    EXPECT_FALSE(toolbar->actions()[i]->icon().isNull()) << texts[i];
  }
}

TEST(AddinSetUp, AGermanHostGetsTheGermanItemsInExtrasAndTheToolbar) {
  AddinHost host(HostLanguage::german);
  EXPECT_THAT(MenuTexts(host.window().menu_titled("Extras")),
              ::testing::IsSupersetOf(
                  {QStringLiteral("Wörterbuch &Englisch/Deutsch"), QStringLiteral("Wörterbuch &Deutsch/Englisch")}));
  QToolBar* toolbar = host.window().toolbar_named("Parlino");
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->actions().size(), 3);
}

// The second constructor argument sets the add-in's language apart from the host's. The menu is
// still called Tools because the host stays English, while the items in it are German.
TEST(AddinSetUp, TheLanguageSettingChoosesTheItemsWhateverTheHost) {
  AddinHost host(HostLanguage::english, "german");
  EXPECT_THAT(MenuTexts(host.window().menu_titled("Tools")), Contains(QStringLiteral("Wörterbuch &Englisch/Deutsch")));
}

// Set-up runs a second time after Restart, so the counts must be exactly 1: 0 would mean the items
// were lost, 2 that they were added again. Icons and a button press are checked too, because a
// toolbar that is merely found could still have blank or dead buttons.
TEST(AddinSetUp, TheNextStartFindsItsToolbarAndAddsNoSecondButtonsOrItems) {
  AddinHost host;
  host.Restart();
  const QStringList items = MenuTexts(host.window().menu_titled("Tools"));
  EXPECT_EQ(items.count(QStringLiteral("Dictionary &English/German")), 1);
  EXPECT_EQ(items.count(QStringLiteral("Dictionary &German/English")), 1);
  QToolBar* toolbar = host.window().toolbar_named("Parlino");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 3);
  for (QAction* button : toolbar->actions()) EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  // Index 1 is the button marked D, hence the German/English title expected below.
  toolbar->actions()[1]->trigger();
  platform::ui::testing::pump();
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_EQ(window_text(host.Dialog()), "Parlino V1.3 German/English");
  host.Click(kClose);
}

// Opens the English/German window over a document with the insertion point inside "house", so each
// test starts with that entry on display. A fatal failure in SetUp skips the test body, but
// TearDown still runs.
class LookupSession : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
    ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &English/German"));
    ASSERT_NE(host_.Dialog(), Window::none);
  }
  void TearDown() override {
    // Insert, copy and the host's closing messages already end the window, so the close button is
    // clicked only if a window is still there.
    if (host_.Dialog() != Window::none) host_.Click(kClose);
  }
  AddinHost host_;
};

TEST_F(LookupSession, TheWordAtTheInsertionPointIsLookedUpWithItsEntry) {
  EXPECT_EQ(window_text(host_.Dialog()), "Parlino V1.3 English/German");
  EXPECT_EQ(host_.ControlText(kField), "house");
  const std::vector<std::string> rows = host_.ListRows();
  // The count is tied to the shipped data set and the list's layout; changing either can require a
  // new number here.
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "house");
  EXPECT_EQ(host_.ListSelection(), 0);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [house]:");
  EXPECT_THAT(host_.ControlTextUtf8(kPane).toStdString(), HasSubstr("Haus"));
  platform::ui::testing::save_shot(host_.Dialog(), "lookup_english");
}

TEST_F(LookupSession, TypingMovesTheListToTheTypedWord) {
  host_.TypeInField("big");
  const std::vector<std::string> rows = host_.ListRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "big");
}

// Steps left from "house" to "big" to "a", then right to "big" again. The list and the entry label
// are checked at the end because they have to follow the field, not just the document's cursor.
TEST_F(LookupSession, TheCursorButtonsWalkTheDocumentWordByWord) {
  host_.Click(kLeft);
  EXPECT_EQ(host_.ControlText(kField), "big");
  host_.Click(kLeft);
  EXPECT_EQ(host_.ControlText(kField), "a");
  host_.Click(kRight);
  EXPECT_EQ(host_.ControlText(kField), "big");
  EXPECT_EQ(host_.ListRows().at(0), "big");
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [big]:");
}

TEST_F(LookupSession, InsertWithoutASelectionPutsTheRowsKeywordIntoTheDocumentAndCloses) {
  host_.TypeInField("home");
  // Typing alone leaves no row selected, so row 0 is chosen here. Setting the selection by message
  // does not notify the parent in Win32, so the next line sends the selection change itself, with
  // the list's window in the low word and the notification code in the high word.
  send_message(host_.Control(1009), kLbSetCurSel, 0);
  send_message(host_.Dialog(), kWmCommand, 1009, make_long(word_of(host_.Control(1009)), kLbnSelChange));
  host_.Click(kInsert);
  EXPECT_EQ(host_.Dialog(), Window::none);
  EXPECT_THAT(host_.DocumentText().toStdString(), HasSubstr("home"));
}

TEST_F(LookupSession, InsertWithASelectionPastesItIntoTheDocument) {
  const std::string pane = host_.ControlText(kPane);
  // The offset comes from ControlText, not ControlTextUtf8: in UTF-8 an umlaut ahead of the match
  // takes two bytes and would push the selection too far right.
  const std::size_t at = pane.find("Haus");
  ASSERT_NE(at, std::string::npos);
  // The low word is the start and the high word the end of the selection, which is exclusive: at +
  // 4 covers the four letters of "Haus".
  send_message(host_.Control(kPane), kEmSetSel, 0,
               make_long(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + 4)));
  host_.Click(kInsert);
  EXPECT_EQ(host_.Dialog(), Window::none);
  EXPECT_THAT(host_.DocumentText().toStdString(), HasSubstr("Haus"));
}

TEST_F(LookupSession, CopyWithoutASelectionCopiesTheWholeEntry) {
  const std::string pane = host_.ControlText(kPane);
  // The handler has to be registered before the click, because the notice runs while Click is
  // still under way and needs an answer for Click to return.
  platform::ui::testing::when_dialog_runs([](Window notice) {
    EXPECT_EQ(window_text(dialog_item(notice, 1017)), "The entire entry has been copied to the clipboard.");
    send_message(notice, kWmCommand, kIdOk, 0);
  });
  host_.Click(kCopy);
  EXPECT_EQ(host_.Dialog(), Window::none);
  // An empty clipboard becomes an empty string, so the match fails with a message instead of
  // reading an optional without a value.
  EXPECT_THAT(clipboard_text().value_or(""), HasSubstr("Haus"));
}

TEST_F(LookupSession, TranslateWritesTheListLineAndInsertsTheTranslation) {
  // This moment is 10:40 UTC, well away from midnight, so the date column does not tip over in
  // common time zones. The clock stays in scope until the last row is written.
  const platform::FixedClock clock(1766400000);  // 12/22/25
  const std::string pane = host_.ControlText(kPane);
  const std::size_t at = pane.find("Haus");
  ASSERT_NE(at, std::string::npos);
  // Three identical translations show that the heading is written once, that later rows are
  // appended and that duplicates are kept: one heading and three equal lines. The window stays
  // open throughout, unlike after insert or copy.
  for (int i = 0; i < 3; ++i) {
    send_message(host_.Control(kPane), kEmSetSel, 0,
                 make_long(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + 4)));
    host_.Click(kTranslate);
  }
  EXPECT_NE(host_.Dialog(), Window::none);
  EXPECT_EQ(FileBytes(host_.translationListPath()),
            "Keyword;Translation;Language;Created on\r\n"
            "house;Haus;E;12/22/25\r\n"
            "house;Haus;E;12/22/25\r\n"
            "house;Haus;E;12/22/25\r\n");
  EXPECT_THAT(host_.DocumentText().toStdString(), HasSubstr("Haus"));
}

TEST_F(LookupSession, ClosingTheHostWhileTheWindowIsOpenClosesOnlyTheWindow) {
  // QWidget::close returns false when the close event is refused, so the host itself must survive
  // this first attempt.
  EXPECT_FALSE(host_.window().close());
  EXPECT_EQ(host_.Dialog(), Window::none);
  EXPECT_TRUE(host_.window().isVisible());
}

// Sends the host window three kinds of closing message, twice each. The second round shows that
// the interception still works for a window opened anew. The answer column is what the sender gets
// back: 1 for the end-of-session query, which in Win32 means consent, and 0 for the other two.
TEST_F(LookupSession, EveryWayOfLeavingTheHostClosesOnlyTheWindowAndEachTimeAgain) {
  struct Leaving {
    const char* name;
    Message message;
    WParam word;
    LResult answer;
  };
  const Leaving ways[] = {
      {"close", kWmClose, 0, 0},
      {"system command", kWmSysCommand, kScClose, 0},
      {"end of session", kWmQueryEndSession, 0, 1},
  };
  const Window hostWindow = window_of_word(static_cast<std::uint16_t>(host_.window().main_window_handle()));
  for (const Leaving& way : ways) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(way.name) + " round " + std::to_string(round));
      // Only the very first pass finds the window from SetUp; the five after it open their own.
      if (host_.Dialog() == Window::none) {
        ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &English/German"));
      }
      ASSERT_NE(host_.Dialog(), Window::none);
      EXPECT_EQ(send_message(hostWindow, way.message, way.word, 0), way.answer);
      platform::ui::testing::pump();
      EXPECT_EQ(host_.Dialog(), Window::none);
      EXPECT_TRUE(host_.window().isVisible());
    }
  }
}

// The title is compared as well as the handle: asking for the other direction must not switch the
// open window to German/English.
TEST_F(LookupSession, TheSecondCommandOnlyFocusesTheOpenWindow) {
  const Window first = host_.Dialog();
  ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &German/English"));
  EXPECT_EQ(host_.Dialog(), first);
  EXPECT_EQ(window_text(first), "Parlino V1.3 English/German");
}

TEST_F(LookupSession, InsertWithNothingChosenClosesWithoutTouchingTheDocument) {
  host_.TypeInField("home");
  // States the precondition: typing a word fills the list but selects no row, and no text is
  // selected in the pane, so insert has nothing to take.
  ASSERT_EQ(host_.ListSelection(), -1);
  host_.Click(kInsert);
  EXPECT_EQ(host_.Dialog(), Window::none);
  EXPECT_EQ(host_.DocumentText(), QStringLiteral("I would like a big house."));
}

// The order of the cases matters. The refused lengths 101 and 0 come first, while no list file
// exists yet; the accepted 100 then creates it. With 100 first, the file check would fail for the
// two refusals.
TEST_F(LookupSession, TranslateTakesAHundredCharactersAndRefusesMoreOrNone) {
  struct Selection {
    std::uint32_t length;
    const char* notice;  // "" when the translation is taken
  };
  const Selection selections[] = {
      {101, "The selected area may not contain more than 100 characters!"},
      {0, "Please first select an area!"},
      {100, ""},
  };
  for (const Selection& selection : selections) {
    SCOPED_TRACE(selection.length);
    send_message(host_.Control(kPane), kEmSetSel, 0, make_long(0, selection.length));
    std::string notice;
    // The returned object is kept for the whole round so that it is in place when Click raises the
    // message. In the accepted case no message comes and notice stays empty.
    const auto confirm = testing::ConfirmNextMessage(notice);
    host_.Click(kTranslate);
    EXPECT_EQ(notice, selection.notice);
    // Looks at the first character of the expected notice, so the file must exist exactly when no
    // notice is expected.
    EXPECT_EQ(std::filesystem::exists(host_.translationListPath()), *selection.notice == '\0');
  }
  const std::string list = FileBytes(host_.translationListPath());
  ASSERT_THAT(list, ::testing::StartsWith("Keyword;Translation;Language;Created on\r\nhouse;house /"));
  // Two line feeds are the heading and one row. A line feed carried over from the selected hundred
  // characters would raise the count.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2);
}

TEST(LookupEdges, ADocumentSelectionOverFortyCharactersIsRefusedByLookUp) {
  AddinHost host;
  wordhost::DocumentWindow* document =
      host.OpenDocument(QStringLiteral("I would like a big house with a garden and a view of the sea."), "house");
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_EQ(host.ControlText(kField), "house");
  QTextCursor cursor = document->textCursor();
  cursor.setPosition(0);
  // Keeping the anchor at 0 selects 45 characters, five over the limit. textCursor returns a copy,
  // so the selection takes effect only through setTextCursor below.
  cursor.setPosition(45, QTextCursor::KeepAnchor);
  document->setTextCursor(cursor);
  std::string notice;
  const auto confirm = testing::ConfirmNextMessage(notice);
  host.Click(kLookUp);
  EXPECT_EQ(notice, "The selected area may not contain more than 40 characters!");
  // A refusal must leave the earlier lookup untouched, in both the field and the entry label.
  EXPECT_EQ(host.ControlText(kField), "house");
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [house]:");
  host.Click(kClose);
}

TEST(LookupEdges, TypedGermanWordsFindTheirKeywordWithOrWithoutAnUmlautAtTheirStart) {
  AddinHost host(HostLanguage::english);
  host.OpenDocument(QStringLiteral("Ich möchte ein großes Haus."), QStringLiteral("aus"));
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &German/English"));
  for (const char* typed : {"Haus", "Übel"}) {
    SCOPED_TRACE(typed);
    host.TypeInField(typed);
    EXPECT_EQ(host.ControlTextUtf8(kField).toStdString(), typed);
    ASSERT_FALSE(host.ListRows().empty());
    // List rows hold cp1252 bytes while the literals are UTF-8: "Ü" is one byte in the row and two
    // in the literal, so an unconverted comparison would fail for "Übel".
    EXPECT_EQ(platform::cp1252_to_utf8(host.ListRows()[0]), typed);
  }
  host.Click(kClose);
}

TEST(MakersDocument, OpensFromTheDictionaryDirectoryUnlessTheWindowIsOpen) {
  AddinHost host;
  const std::string directory = host.directory().file("dict");
  // copy_file does not create missing directories and throws without them, so the directory comes
  // first. The setting must also be written before the command runs, since the document is opened
  // from there.
  std::filesystem::create_directories(directory);
  std::filesystem::copy_file(PARLINO_SOURCE_DIR "/parlino/resources/help/werbung.doc", directory + "/werbung.doc");
  settings::WriteDictionaryDirectory(directory);
  ASSERT_TRUE(host.session().addins().run("MorvenhalWerbung"));
  platform::ui::testing::pump();
  wordhost::DocumentWindow* shown = host.window().workspace().active_document();
  ASSERT_NE(shown, nullptr);
  EXPECT_THAT(shown->toPlainText().toStdString(), HasSubstr("the dictionary inside your word processor"));
}

// The German counterpart of the English lookup: menu, window title and direction are all German,
// and the insertion point inside "Haus" must yield the whole word with its capital letter.
TEST(LookupGerman, TheGermanWindowOverAGermanLetter) {
  AddinHost host(HostLanguage::german);
  host.OpenDocument(QStringLiteral("Ich möchte ein großes Haus."), QStringLiteral("aus"));
  ASSERT_TRUE(host.PickMenuItem("Extras", "Wörterbuch &Deutsch/Englisch"));
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_EQ(window_text(host.Dialog()), "Parlino V1.3 Deutsch/Englisch");
  EXPECT_EQ(host.ControlText(kField), "Haus");
  EXPECT_EQ(host.ListRows().at(0), "Haus");
  EXPECT_THAT(host.ControlTextUtf8(kPane).toStdString(), HasSubstr("house"));
  platform::ui::testing::save_shot(host.Dialog(), "lookup_german");
  host.Click(kClose);
  EXPECT_EQ(host.Dialog(), Window::none);
}

}  // namespace
}  // namespace parlino::addin
