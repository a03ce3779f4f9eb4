// One person's whole session with the add-in in the real host, on (a copy of) the real
// data set, scripted from start to end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "platform/kernel/testing/fixed_clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using ::testing::HasSubstr;

void SelectInPane(AddinHost& host, const std::string& text) {
  const std::string pane = host.ControlText(1019);
  const std::size_t at = pane.find(text);
  ASSERT_NE(at, std::string::npos) << text;
  send_message(host.Control(1019), kEmSetSel, 0,
               make_long(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + text.size())));
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  if (menu != nullptr) {
    for (QAction* action : menu->actions()) texts << action->text();
  }
  return texts;
}

constexpr int kInsert = 1001, kLeft = 1002, kRight = 1003, kCopy = 1012, kTranslate = 1016, kVersion = 1007,
              kField = 1008, kSave = 1015, kLabel = 1018, kPane = 1019, kAdd = 1039;

TEST(WholeSession, ALetterWrittenWithTheDictionary) {
  const platform::FixedClock clock(1766400000);  // 12/22/25
  AddinHost host;
  host.UseOwnDataSet();

  // Set up in the host: the two items in Tools and the toolbar with its three faces.
  EXPECT_EQ(MenuTexts(host.window().menu_titled("Tools")).count(QStringLiteral("Dictionary &English/German")), 1);
  EXPECT_EQ(MenuTexts(host.window().menu_titled("Tools")).count(QStringLiteral("Dictionary &German/English")), 1);
  QToolBar* toolbar = host.window().toolbar_named("Parlino");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 3);
  for (QAction* button : toolbar->actions()) EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();

  // The letter, and the dictionary from the toolbar's "E" with the insertion point in "house".
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  toolbar->actions()[0]->trigger();
  platform::ui::testing::pump();
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_EQ(window_text(host.Dialog()), "Parlino V1.3 English/German");
  EXPECT_EQ(host.ControlText(kField), "house");
  EXPECT_EQ(host.ListRows().at(0), "house");
  EXPECT_EQ(host.ListSelection(), 0);
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [house]:");
  EXPECT_THAT(host.ControlTextUtf8(kPane).toStdString(), HasSubstr("2. Haus n"));

  // Typing a word moves the list there.
  host.TypeInField("Haus");
  EXPECT_EQ(host.ControlText(kField), "Haus");
  EXPECT_THAT(host.ListRows(), ::testing::IsSupersetOf({"Hausa", "hausfrau"}));

  // The cursor buttons walk the letter both ways.
  const std::pair<int, const char*> walk[] = {{kLeft, "big"}, {kLeft, "a"}, {kRight, "big"}, {kRight, "house"}};
  for (const auto& [button, word] : walk) {
    host.Click(button);
    EXPECT_EQ(host.ControlText(kField), word);
  }
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [house]:");

  // Three translations: into the letter, kept out of it with Shift, and one more.
  SelectInPane(host, "Haus");
  host.Click(kTranslate);
  EXPECT_EQ(host.DocumentText(), QStringLiteral("I would like a big Haus."));
  SelectInPane(host, "Familie");
  host.Click(kTranslate, Qt::ShiftModifier);
  EXPECT_EQ(host.DocumentText(), QStringLiteral("I would like a big Haus."));
  host.Click(kLeft);
  ASSERT_EQ(host.ControlText(kField), "big");
  SelectInPane(host, "gro\xDF");
  host.Click(kTranslate);
  // The host selects a word with its trailing blank, which the translation keeps.
  EXPECT_EQ(host.DocumentText(), QStringLiteral("I would like a groß Haus."));
  EXPECT_EQ(FileBytes(host.translationListPath()),
            "Keyword;Translation;Language;Created on\r\n"
            "house;Haus;E;12/22/25\r\n"
            "house;Familie;E;12/22/25\r\n"
            "big;gro\xDF;E;12/22/25\r\n");

  // An edit saved as the user's own entry, and both versions through the version button.
  host.TypeInPane(" [ugs.: riesig]");
  host.Click(kSave);
  EXPECT_EQ(host.ControlText(kLabel), "User entry [big]:");
  host.Click(kVersion);
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [big]:");
  EXPECT_THAT(host.ControlText(kPane), ::testing::Not(HasSubstr("riesig")));
  host.Click(kVersion);
  EXPECT_EQ(host.ControlText(kLabel), "User entry [big]:");
  EXPECT_THAT(host.ControlText(kPane), HasSubstr("[ugs.: riesig]"));

  // A keyword of the user's own, added, written and saved.
  host.TypeInField("parlinoword");
  std::string addQuestion;
  const auto confirmAdd = testing::ConfirmNextMessage(addQuestion);
  host.Click(kAdd);
  EXPECT_EQ(addQuestion, "Do you want to add the keyword <parlinoword>?");
  EXPECT_EQ(host.ListRows().at(0), "parlinoword");
  host.TypeInPane(" - Wort aus Parlino");
  host.Click(kSave);
  EXPECT_EQ(host.ControlText(kLabel), "User entry [parlinoword]:");

  // An edit discarded when asked, as the next row is chosen.
  host.TypeInPane(" x");
  const std::string next = host.ListRows().at(1);
  std::string asked;
  const testing::NextDialog discard([&asked](Window question) {
    asked = window_text(dialog_item(question, 1017));
    send_message(question, kWmCommand, kIdCancel, 0);
  });
  host.ClickListRow(1);
  EXPECT_EQ(asked, "The entry <parlinoword> has been changed! Do you want to save it?");
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [" + next + "]:");

  // Copy takes the whole entry and closes the window.
  std::string copied;
  const auto confirmCopy = testing::ConfirmNextMessage(copied);
  host.Click(kCopy);
  EXPECT_EQ(copied, "The entire entry has been copied to the clipboard.");
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_THAT(clipboard_text().value_or(""), HasSubstr(next));

  // Insert without a selection in the entry puts the chosen row's keyword into the letter.
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  host.TypeInField("home");
  host.ClickListRow(0);
  host.Click(kInsert);
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_EQ(host.DocumentText(), QStringLiteral("I would like a groß home."));

  // Insert with a selection pastes it.
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_EQ(host.ControlText(kField), "home");
  SelectInPane(host, "Zuhause");
  host.Click(kInsert);
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_EQ(host.DocumentText(), QStringLiteral("I would like a groß Zuhause."));

  // Quitting the host with the window open closes the window only.
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_FALSE(host.window().close());
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_TRUE(host.window().isVisible());
}

}  // namespace
}  // namespace parlino::addin
