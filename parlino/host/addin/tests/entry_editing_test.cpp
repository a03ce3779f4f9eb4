// Editing entries in the lookup window on a copy of the real data set, as a person does it:
// saving an edit, switching between the user and the dictionary version, adding a keyword,
// answering the save question before another entry replaces the edited one, and choosing
// list rows with and without Shift.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the lookup window through a live host and reads the results from its label, entry pane
// and button states. Each test starts with the dictionary entry "house" on display and works on
// its own copy of the data, so saved edits and added keywords stay out of the shared set.
// Questions are modal, so the answer has to be prepared before the click that raises them; the
// Answering helpers do this and return the question's text.
constexpr int kVersion = 1007, kField = 1008, kSave = 1015, kLabel = 1018, kPane = 1019, kAdd = 1039, kClose = 2;
// The questions take "no" as the Cancel command, so kNo carries that id.
constexpr int kYes = kIdOk, kNo = kIdCancel;

class EntryEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the menu command, which opens the data set.
    host_.UseOwnDataSet();
    // Only "ouse" is given, yet the label must name "house": the command takes the whole word
    // around it.
    host_.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
    ASSERT_TRUE(host_.PickMenuItem("Tools", "Dictionary &English/German"));
    ASSERT_NE(host_.Dialog(), Window::none);
    ASSERT_EQ(host_.ControlText(kLabel), "Dictionary entry [house]:");
  }
  void TearDown() override {
    if (host_.Dialog() == Window::none) return;
    // A test may end with an unsaved edit, and closing then asks whether to save it. The prepared
    // "no" drops the edit and lets the close finish; without it the question would wait for an
    // answer.
    const testing::NextDialog discard([](Window question) { send_message(question, kWmCommand, kNo, 0); });
    host_.Click(kClose);
  }
  bool Enabled(int id) { return is_window_enabled(host_.Control(id)); }
  std::string Pane() { return host_.ControlTextUtf8(kPane).toStdString(); }
  // Does what a person does and answers the question it asks; the question's text.
  std::string Answering(int answer, const std::function<void()>& action) {
    std::string asked;
    // Runs while `action` is still inside the question's own loop. The text is read before the
    // answer is sent, because the answer ends the dialog. When no question appears, the result is
    // an empty string.
    const testing::NextDialog question([&asked, answer](Window shown) {
      asked = window_text(dialog_item(shown, 1017));
      send_message(shown, kWmCommand, static_cast<WParam>(answer), 0);
    });
    action();
    return asked;
  }
  std::string ClickAnswering(int id, int answer) {
    return Answering(answer, [this, id] { host_.Click(id); });
  }
  std::string ClickRowAnswering(int row, int answer) {
    return Answering(answer, [this, row] { host_.ClickListRow(row); });
  }
  testing::AddinHost host_;
};

TEST_F(EntryEditing, SavingAnEditShowsTheUserVersionAndTheVersionButtonSwitchesBothWays) {
  EXPECT_FALSE(Enabled(kSave));
  EXPECT_FALSE(Enabled(kVersion));
  host_.TypeInPane(" mein Heim");
  EXPECT_TRUE(Enabled(kSave));
  host_.Click(kSave);
  EXPECT_EQ(host_.ControlText(kLabel), "User entry [house]:");
  EXPECT_FALSE(Enabled(kSave));
  EXPECT_TRUE(Enabled(kVersion));
  EXPECT_THAT(Pane(), EndsWith(" mein Heim"));
  platform::ui::testing::save_shot(host_.Dialog(), "lookup_user_entry");

  // Saving puts the user version beside the dictionary version instead of over it, so the button
  // can show either one without loss.
  host_.Click(kVersion);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [house]:");
  EXPECT_THAT(Pane(), Not(HasSubstr("mein Heim")));
  EXPECT_THAT(Pane(), HasSubstr("Haus n"));
  host_.Click(kVersion);
  EXPECT_EQ(host_.ControlText(kLabel), "User entry [house]:");
  EXPECT_THAT(Pane(), EndsWith(" mein Heim"));
}

TEST_F(EntryEditing, TheAddButtonAddsTheTypedKeywordAfterAskingAndRefusesAnEmptyField) {
  host_.TypeInField("parlinoword");
  const std::string asked = ClickAnswering(kAdd, kYes);
  EXPECT_EQ(asked, "Do you want to add the keyword <parlinoword>?");
  // The new keyword becomes the selected top row and its entry starts out as the keyword itself.
  // Save is enabled before anything more is typed.
  EXPECT_EQ(host_.ListRows().at(0), "parlinoword");
  EXPECT_EQ(host_.ListSelection(), 0);
  EXPECT_EQ(Pane(), "parlinoword");
  EXPECT_TRUE(Enabled(kSave));
  host_.TypeInPane(" - ein neues Wort");
  host_.Click(kSave);
  EXPECT_EQ(host_.ControlText(kLabel), "User entry [parlinoword]:");

  // With an empty field the same button gives a notice in place of the question; the helper
  // answers it with OK and returns its text as well.
  host_.TypeInField("");
  EXPECT_EQ(ClickAnswering(kAdd, kYes), "You must first enter the new word in the keyword input field!");
  EXPECT_EQ(host_.ControlText(kField), "");
}

TEST_F(EntryEditing, AnsweringNoDiscardsTheEditAndShowsTheChosenEntry) {
  host_.TypeInPane(" mein Heim");
  const std::string chosen = host_.ListRows().at(2);
  EXPECT_EQ(ClickRowAnswering(2, kNo), "The entry <house> has been changed! Do you want to save it?");
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [" + chosen + "]:");
  EXPECT_FALSE(Enabled(kSave));
  // Row 0 still holds "house", as choosing row 2 did not move the list. Going back shows the
  // stored entry, and the disabled version button confirms that no user version was written.
  host_.ClickListRow(0);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [house]:");
  EXPECT_THAT(Pane(), Not(HasSubstr("mein Heim")));
  EXPECT_FALSE(Enabled(kVersion));
}

TEST_F(EntryEditing, AnsweringYesSavesTheEditBeforeTheChosenEntryIsShown) {
  host_.TypeInPane(" mein Heim");
  const std::string chosen = host_.ListRows().at(2);
  EXPECT_EQ(ClickRowAnswering(2, kYes), "The entry <house> has been changed! Do you want to save it?");
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [" + chosen + "]:");
  EXPECT_FALSE(Enabled(kSave));
  // Once a user version exists, choosing the keyword shows that version first, without a press of
  // the version button.
  host_.ClickListRow(0);
  EXPECT_EQ(host_.ControlText(kLabel), "User entry [house]:");
  EXPECT_THAT(Pane(), EndsWith(" mein Heim"));
  EXPECT_TRUE(Enabled(kVersion));
}

TEST_F(EntryEditing, EveryWayToAnotherEntryAsksFirst) {
  struct Way {
    const char* name;
    int button;
  };
  const Way ways[] = {{"move left", 1002}, {"move right", 1003}, {"look up", 1006}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Each way may leave another entry on display, so every round starts again from row 0. The
    // "no" of the round before has dropped its edit, so this click raises no question.
    host_.ClickListRow(0);
    host_.TypeInPane(" x");
    EXPECT_THAT(ClickAnswering(way.button, kNo), HasSubstr("has been changed!"));
    EXPECT_FALSE(Enabled(kSave));
  }
}

TEST_F(EntryEditing, ARowChosenWithShiftIsSelectedButItsEntryIsNotShown) {
  const std::vector<std::string> rows = host_.ListRows();
  host_.ClickListRow(3, Qt::ShiftModifier);
  EXPECT_EQ(host_.ListSelection(), 3);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [house]:");
  host_.ClickListRow(4);
  EXPECT_EQ(host_.ListSelection(), 4);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [" + rows[4] + "]:");
  host_.TypeInPane(" x");
  // The shown entry is not replaced, so there is nothing to ask and no answer is prepared here.
  host_.ClickListRow(5, Qt::ShiftModifier);
  EXPECT_TRUE(Enabled(kSave)) << "no question, the edit stays";
  EXPECT_THAT(Pane(), EndsWith(" x"));
}

TEST_F(EntryEditing, ARowClickedRightAfterTypingShowsItsEntry) {
  host_.TypeInField("home");
  // With no row selected, the click on row 1 must still count as a choice and bring up that row's
  // entry.
  ASSERT_EQ(host_.ListSelection(), -1) << "typing positions the list without choosing a row";
  const std::string second = host_.ListRows().at(1);
  host_.ClickListRow(1);
  EXPECT_EQ(host_.ListSelection(), 1);
  EXPECT_EQ(host_.ControlText(kLabel), "Dictionary entry [" + second + "]:");
}

}  // namespace
}  // namespace parlino::addin
