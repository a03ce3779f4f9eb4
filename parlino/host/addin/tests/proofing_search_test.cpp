// The proofing searches of the lookup window in the real host, over the real thesaurus and
// speller: F4 to F7 in the keyword field, the result dialog with its marks and commands,
// the empty answers and a failing host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <iostream>

#include "parlino/settings/settings_file.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/window_settings.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using ::testing::Contains;
using ::testing::HasSubstr;
using wordhost::HostLanguage;

// kMessageText is what tells a notice from a result dialog: Press looks for that control first.
// kClose ends both the result dialog and the lookup window.
constexpr int kField = 1008, kLabel = 1018, kPane = 1019, kMessageText = 1017;
constexpr int kAnswers = 1050, kRestart = 4, kLookUp = 1006, kHelp = 1013, kClose = 2;
// In cp1252 this byte is the double angle mark. A row starts with it or with a blank, so the
// answer itself begins at index 1.
constexpr char kMark = '\xBB';

// What a result dialog showed.
struct Shown {
  // Stays false when no dialog came up, which keeps "nothing happened" apart from a dialog without
  // answers.
  bool ran = false;
  std::string title;
  std::vector<std::string> items;  // cp1252, each with its mark
  std::string notice;              // the text of a notice instead
};

// Reads the rows through list box messages, first the length and then the text into a string of
// just that size. The bytes stay cp1252, so the mark is one char.
std::vector<std::string> Items(Window dialog) {
  std::vector<std::string> items;
  const LResult count = send_dialog_item_message(dialog, kAnswers, kLbGetCount);
  for (LResult i = 0; i < count; ++i) {
    std::string text(
        static_cast<std::size_t>(send_dialog_item_message(dialog, kAnswers, kLbGetTextLen, static_cast<WParam>(i))),
        '\0');
    send_dialog_item_message(dialog, kAnswers, kLbGetText, static_cast<WParam>(i),
                             reinterpret_cast<LParam>(text.data()));
    items.push_back(text);
  }
  return items;
}

// The dialogs' texts are cp1252; this is for the console and for comparing with literals written
// in UTF-8.
std::string Utf8(const std::string& cp1252) { return platform::cp1252_to_utf8(cp1252); }

// Double-clicks a row of the result list as a person does: a click, then the second press
// that the system reports as a double click.
void DoubleClickRow(Window dialog, int row) {
  auto* list = qobject_cast<QListWidget*>(platform::ui::testing::widget(dialog_item(dialog, kAnswers)));
  ASSERT_NE(list, nullptr);
  // Item rectangles are in the viewport's coordinates, which is why the clicks go to the viewport
  // and not to the list widget.
  const QRect place = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  platform::ui::testing::pump();
}

// A test calls Open once and then Press as often as it likes. host_ owns the running host and
// window_ is its lookup window, which stays open from one Press to the next.
class ProofingWindow : public ::testing::Test {
 protected:
  // The window of a direction over a document holding the word.
  void Open(HostLanguage language, const char* menu, const char* item, const QString& text, const QString& at) {
    host_ = std::make_unique<AddinHost>(language);
    host_->OpenDocument(text, at);
    ASSERT_TRUE(host_->PickMenuItem(menu, item));
    window_ = host_->Dialog();
    ASSERT_NE(window_, Window::none);
  }
  void OpenEnglishGerman() {
    Open(HostLanguage::english, "Tools", "Dictionary &English/German", QStringLiteral("a big house"),
         QStringLiteral("ouse"));
  }
  void TearDown() override {
    // Closes the lookup window while the host still exists, as host_ is destroyed only after
    // TearDown. A test that failed in Open has no window, hence the check.
    if (host_ != nullptr && is_window(window_)) send_message(window_, kWmCommand, kClose, 0);
    platform::ui::testing::pump();
  }
  // Types the word into the field and presses the key there; the result dialog (or the
  // notice) runs `script` before it is closed.
  Shown Press(const std::string& word, int qtKey, std::function<void(Window)> script = nullptr) {
    // Typing comes before the watcher is armed, and it replaces the field's old text. The word
    // goes in as UTF-8, while what comes back in Shown is cp1252.
    host_->TypeInField(word);
    Shown shown;
    // The watcher must live until the key press and the pump are done, for the script runs from
    // its timer during them. A dialog the script leaves open is ended by NextDialog, so a script
    // need not close it.
    const testing::NextDialog next([&shown, script](Window dialog) {
      shown.ran = true;
      // A notice is confirmed at once and `script` is not run for it, so a test relying on its
      // script has to check something the script sets.
      if (dialog_item(dialog, kMessageText) != Window::none) {
        shown.notice = window_text(dialog_item(dialog, kMessageText));
        send_message(dialog, kWmCommand, kIdOk, 0);
        return;
      }
      // Title and rows are taken before the script runs, so whatever it selects or closes cannot
      // change what Shown reports.
      shown.title = window_text(dialog);
      shown.items = Items(dialog);
      if (script) script(dialog);
    });
    platform::ui::testing::press_key(dialog_item(window_, kField), qtKey);
    platform::ui::testing::pump();
    return shown;
  }
  std::string FieldText() const { return window_text(dialog_item(window_, kField)); }

  std::unique_ptr<AddinHost> host_;
  Window window_ = Window::none;
};

// Title and notice can be printed side by side because Press fills only one of them.
void Report(const std::string& word, const Shown& shown) {
  std::cout << Utf8(word) << " -> " << Utf8(shown.title) << Utf8(shown.notice) << ":";
  for (const std::string& item : shown.items) std::cout << " " << Utf8(item);
  std::cout << "\n";
}

struct KeyCase {
  const char* typed;  // UTF-8
  int key;
  const char* title;   // cp1252
  const char* answer;  // one answer it must have (cp1252, without its mark)
};

// A case without a title expects a notice with the answer's text instead.
void ExpectAnswers(const Shown& shown, const KeyCase& c) {
  EXPECT_TRUE(shown.ran) << c.typed;
  // Without a title only the notice counts. For such a case the answer is compared as UTF-8,
  // otherwise as cp1252 bytes.
  if (c.title == nullptr) {
    EXPECT_EQ(Utf8(shown.notice), c.answer) << c.typed;
    return;
  }
  EXPECT_EQ(shown.title, c.title);
  EXPECT_TRUE(shown.notice.empty()) << c.typed << ": " << shown.notice;
  bool found = false;
  for (const std::string& item : shown.items) {
    EXPECT_TRUE(item[0] == kMark || item[0] == ' ') << item;
    // Drops the first char before comparing, so a marked "home" and a blank-led " home" both count
    // as "home"; whether the mark is right is left to the tests that look for it.
    found = found || item.substr(1) == c.answer;
  }
  EXPECT_TRUE(found) << c.title << " lacks " << c.answer;
}

// The keys run synonyms, spelling, wildcards and anagrams in this order. "House." must be searched
// as "house", without its full stop and capital, and "hoser" finds "horse" because both use the
// letters e, h, o, r and s.
TEST_F(ProofingWindow, F4ToF7OnHouseAskTheEnglishToolsAndMarkTheKeywords) {
  OpenEnglishGerman();
  // The word lists hold no other word of the letters of "house" or "haus" (a word is no
  // anagram of itself).
  const KeyCase cases[] = {
      {"house", Qt::Key_F4, "Synonyms[house]", "home"},
      {"House.", Qt::Key_F4, "Synonyms[house]", "dwelling"},
      {"house", Qt::Key_F5, "Spelling[house]", "hose"},
      {"hose", Qt::Key_F5, "Spelling[hose]", "house"},
      {"house", Qt::Key_F6, "Wildcards[house]", "house"},
      {"h?use", Qt::Key_F6, "Wildcards[h?use]", "House"},
      {"house", Qt::Key_F7, nullptr, "Nothing found for this expression!"},
      {"hoser", Qt::Key_F7, "Anagrams[hoser]", "horse"},
  };
  for (const KeyCase& c : cases) {
    const Shown shown = Press(c.typed, c.key);
    Report(c.typed, shown);
    ExpectAnswers(shown, c);
  }
  const Shown shown = Press("house", Qt::Key_F4);
  // The table above ignores the marks, so this search is made again to check both kinds of row:
  // marked when the dictionary has the keyword, blank when it has not.
  EXPECT_THAT(shown.items, Contains(std::string(1, kMark) + "home"));  // a keyword of the dictionary
  EXPECT_THAT(shown.items, Contains(" legislature"));                  // none
}

// The titles show the searched word in small letters, while the answers keep their German
// capitals: "Haus" gives "Rechtschreibung[haus]" and the answer "Maus".
TEST_F(ProofingWindow, F4ToF7OnHausAskTheGermanToolsInTheGermanWindow) {
  Open(HostLanguage::german, "Extras", "W\xC3\xB6rterbuch &Deutsch/Englisch", QStringLiteral("ein Haus"),
       QStringLiteral("aus"));
  const KeyCase cases[] = {
      {"Haus", Qt::Key_F4, "Synonyme[haus]", "Heim"},
      {"Haus", Qt::Key_F5, "Rechtschreibung[haus]", "Maus"},
      {"Hauss", Qt::Key_F5, "Rechtschreibung[hauss]", "hause"},
      {"Haus", Qt::Key_F6, "Wildcardsuche[haus]", "Haus"},
      {"H?us", Qt::Key_F6, "Wildcardsuche[h?us]", "Heus"},
      {"Haus", Qt::Key_F7, nullptr, "Zu diesem Begriff wurde nichts gefunden!"},
      {"Saum", Qt::Key_F7, "Anagramme[saum]", "Maus"},
  };
  for (const KeyCase& c : cases) {
    const Shown shown = Press(c.typed, c.key);
    Report(c.typed, shown);
    ExpectAnswers(shown, c);
  }
  std::vector<std::string> texts;
  // The captions are collected inside the script because the dialog has ended by the time Press
  // returns.
  Press("Haus", Qt::Key_F4, [&texts](Window dialog) {
    for (int id : {kRestart, kLookUp, kHelp, kClose}) texts.push_back(Utf8(window_text(dialog_item(dialog, id))));
    platform::ui::testing::save_shot(dialog, "synonyme_haus");
  });
  // The last caption is split in two because a hex escape takes in every hex digit that follows:
  // without the break, the "e" of "en" would be read as part of \x9F.
  EXPECT_EQ(texts, (std::vector<std::string>{"&Suchwort", "&Nachschlagen", "&Hilfe",
                                             "&Schlie\xC3\x9F"
                                             "en"}));
}

TEST_F(ProofingWindow, TheResultDialogsControlsAndMarks) {
  OpenEnglishGerman();
  std::vector<std::string> texts;
  // Starts as true so that the check below can pass only if the script ran and found the button
  // disabled.
  bool helpEnabled = true;
  const Shown shown = Press("house", Qt::Key_F4, [&](Window dialog) {
    for (int id : {kRestart, kLookUp, kHelp, kClose}) texts.push_back(window_text(dialog_item(dialog, id)));
    helpEnabled = is_window_enabled(dialog_item(dialog, kHelp));
    platform::ui::testing::save_shot(dialog, "synonyms_house");
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"&Restart", "&Look up", "&Help", "&Close"}));
  EXPECT_FALSE(helpEnabled);
  ASSERT_FALSE(shown.items.empty());
  int marked = 0;
  for (const std::string& item : shown.items) marked += item[0] == kMark ? 1 : 0;
  EXPECT_GT(marked, 0);
  // Both bounds are needed: a dialog marking every row would pass the first check, and one marking
  // none would pass the second.
  EXPECT_LT(marked, static_cast<int>(shown.items.size()));  // "abode" and the like are no keywords
}

TEST_F(ProofingWindow, ADoubleClickOnAMarkedAnswerShowsItsEntryWhileTheDialogStays) {
  OpenEnglishGerman();
  std::string answer, label, pane, fieldWhileOpen;
  bool stayed = false;
  Press("house", Qt::Key_F4, [&](Window dialog) {
    const std::vector<std::string> items = Items(dialog);
    // Skips the searched word itself, since choosing "house" would leave the field as it was and
    // the later checks could not tell whether the double click did anything.
    const auto marked = std::find_if(items.begin(), items.end(),
                                     [](const std::string& item) { return item[0] == kMark && item != "\xBBhouse"; });
    ASSERT_NE(marked, items.end());
    answer = marked->substr(1);
    DoubleClickRow(dialog, static_cast<int>(marked - items.begin()));
    // Being the newest dialog as well as alive means that the double click opened no notice or
    // second dialog on top.
    stayed = is_window(dialog) && platform::ui::testing::newest_dialog() == dialog;
    fieldWhileOpen = window_text(dialog_item(window_, kField));
    label = window_text(dialog_item(window_, kLabel));
    pane = window_text(dialog_item(window_, kPane));
    platform::ui::testing::save_shot(dialog, "synonyms_house_double_click");
    platform::ui::testing::save_shot(window_, "lookup_behind_synonyms");
    // Ends the dialog by its own Close command, so that the field is checked after the real way
    // out and not after NextDialog's forced end.
    send_message(dialog, kWmCommand, kClose, 0);
  });
  std::cout << "double click on " << answer << ": " << Utf8(label) << " " << Utf8(pane).substr(0, 80) << "\n";
  EXPECT_TRUE(stayed);
  EXPECT_EQ(fieldWhileOpen, answer);
  // The entry is shown under the answer without its mark, so "home" gives "Dictionary entry
  // [home]:".
  EXPECT_EQ(label, "Dictionary entry [" + answer + "]:");
  EXPECT_FALSE(pane.empty());
  EXPECT_EQ(FieldText(), answer);  // Close keeps the selected answer
}

TEST_F(ProofingWindow, CloseRestartAndLookUp) {
  OpenEnglishGerman();
  // Close with nothing selected: the searched word.
  Press("House.", Qt::Key_F4, [](Window dialog) { send_message(dialog, kWmCommand, kClose, 0); });
  // Close puts back the word as it was searched, "house", and not "House." as it was typed.
  EXPECT_EQ(FieldText(), "house");

  std::string afterSelect, afterRestart, notice;
  bool stayedAfterNotice = false;
  // One dialog goes through the whole sequence: Look up with nothing selected, a selection,
  // Restart, then Look up again. The first must leave the dialog open, or the later steps would
  // have no window to act on.
  Press("house", Qt::Key_F4, [&](Window dialog) {
    {
      // The notice is a further dialog above this one, so it needs a watcher of its own, armed
      // before the command that raises it. The block drops that watcher before the next steps.
      const auto box = testing::ConfirmNextMessage(notice);
      send_message(dialog, kWmCommand, kLookUp, 0);
    }
    stayedAfterNotice = is_window(dialog);
    send_dialog_item_message(dialog, kAnswers, kLbSetCurSel, 1);
    // Setting the selection by message sends no notification, unlike a click, so it is sent by
    // hand in the 16-bit layout: the control id in the first parameter, the window and the code
    // packed into the second.
    send_message(dialog, kWmCommand, kAnswers, make_long(word_of(dialog_item(dialog, kAnswers)), kLbnSelChange));
    afterSelect = window_text(dialog_item(window_, kField));
    send_message(dialog, kWmCommand, kRestart, 0);
    // Restart brings the searched word back into the field. The row stays selected all the same,
    // as the Look up that follows takes it.
    afterRestart = window_text(dialog_item(window_, kField));
    send_message(dialog, kWmCommand, kLookUp, 0);
  });
  EXPECT_EQ(notice, "Please select an area!");
  EXPECT_TRUE(stayedAfterNotice);
  EXPECT_NE(afterSelect, "house");
  EXPECT_EQ(afterRestart, "house");
  EXPECT_EQ(FieldText(), afterSelect);  // Look up took the selected answer and ended
  EXPECT_EQ(window_text(dialog_item(window_, kLabel)), "Dictionary entry [" + afterSelect + "]:");
}

TEST_F(ProofingWindow, EmptyAnswersAndAFailingHostAreReported) {
  OpenEnglishGerman();
  EXPECT_EQ(Press("qzxv", Qt::Key_F4).notice, "The Thesaurus has no synonyms for this expression!");
  EXPECT_EQ(Press("qzx?v", Qt::Key_F6).notice, "Nothing found for this expression!");
  EXPECT_EQ(Press("qzxv", Qt::Key_F7).notice, "Nothing found for this expression!");
  // Changed while the window is open, so the next searches must read the name afresh. It comes
  // last because the searches above need a language the host knows; the setting lives in this
  // host's own directory and does not reach other tests.
  settings::WriteSetting(settings::kSettingsSection, ui::kKeySynonymeEnglish, "Klingon");
  EXPECT_EQ(Press("house", Qt::Key_F4).notice, "The thesaurus or speller has no entries for this expression!");
  EXPECT_EQ(Press("house", Qt::Key_F5).notice, "The thesaurus or speller has no entries for this expression!");
  EXPECT_EQ(FieldText(), "house");
}

TEST_F(ProofingWindow, TheGermanTextsOfTheEmptyAnswers) {
  Open(HostLanguage::german, "Extras", "W\xC3\xB6rterbuch &Deutsch/Englisch", QStringLiteral("ein Haus"),
       QStringLiteral("aus"));
  EXPECT_EQ(Utf8(Press("qzxv", Qt::Key_F4).notice), "Zu diesem Begriff sind keine Synonyme vorhanden!");
  EXPECT_EQ(Utf8(Press("qzx?v", Qt::Key_F6).notice), "Zu diesem Begriff wurde nichts gefunden!");
  // The German window asks the German tools, so it is the German name that has to be spoilt here.
  settings::WriteSetting(settings::kSettingsSection, ui::kKeySynonymeGerman, "Klingonisch");
  EXPECT_EQ(Utf8(Press("Haus", Qt::Key_F4).notice), "Zu diesem Begriff ist kein Eintrag vorhanden!");
}

TEST_F(ProofingWindow, AHundredAnswersAreAllListed) {
  OpenEnglishGerman();
  const Shown shown = Press("s*", Qt::Key_F6);
  ASSERT_EQ(shown.items.size(), 100u);
  for (const std::string& item : shown.items) {
    // 41 is one char for the mark and at most 40 for the answer.
    EXPECT_LE(item.size(), 41u);
    // Index 1 is the first letter after the mark. The cast keeps cp1252 bytes above 0x7F from
    // reaching tolower as negative numbers.
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(item[1])), 's') << item;
  }
}

}  // namespace
}  // namespace parlino::addin
