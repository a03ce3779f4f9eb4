// What a list box sends its parent: for a click, a double click and the keys, with the
// list-key message of a list that wants the keyboard; and owner-drawn rows.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// Several tests rest on these bits: kLbsWantKeyboardInput makes the list ask its parent about
// keys, kLbsNotify makes it send selection notices, and kLbsOwnerDrawFixed brings the measure and
// draw requests. With kLbsHasStrings the list keeps the texts itself, so the draw handler can ask
// for them.
constexpr std::uint32_t kListStyle = kWsBorder | kWsVScroll | kWsTabStop | kLbsNotify | kLbsWantKeyboardInput |
                                     kLbsOwnerDrawFixed | kLbsHasStrings | kLbsNoIntegralHeight;
constexpr ControlTemplate kControls[] = {
    {1009, kListBoxClass, "", kListStyle, {5, 5, 100, 80}},
    {1, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {120, 5, 40, 14}},
};
constexpr DialogTemplate kDialog{"LISTTEST", kWsPopup | kWsCaption, {0, 0, 170, 95}, "List",
                                 8,          "MS Sans Serif",       kControls};

// The reply list_parent gives to a list-key message. A test sets it before pressing a key: -1
// leaves the key to the list, -2 says the parent has dealt with it.
LResult g_key_answer = -1;
// The selection as the list reported it from inside the notification. It starts at -2, which is no
// row index.
LResult g_selected_when_told = -2;
std::vector<DrawItemRequest> g_rows_drawn;

LResult list_parent(Window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmCommand:
      // The notification code is in the high half of value and the list's window in the low half,
      // so the log keeps the code and not the control's number.
      seen().push_back({"command", message, high_word(value)});
      if (high_word(value) == kLbnSelChange) {
        // Asked while the list is still waiting for this handler, so the answer shows whether the
        // selection had changed before the parent was told.
        g_selected_when_told = send_message(window_of_word(low_word(value)), kLbGetCurSel);
      }
      return 1;
    case kWmVKeyToItem:
      seen().push_back({"list key", message, word});
      // A second entry with message 0 carries the caret row from the high half of value, because
      // one Seen has room for one word only.
      seen().push_back({"caret", 0, high_word(value)});
      return g_key_answer;
    case kWmMeasureItem:
      // The answer goes back through the request itself. row_point and the rectangle checks count
      // on this height of 15.
      reinterpret_cast<MeasureItemRequest*>(value)->item_height = 15;
      seen().push_back({"measure", message, word});
      return 1;
    case kWmDrawItem: {
      const auto* request = reinterpret_cast<const DrawItemRequest*>(value);
      // The request is copied so that the test can examine it after painting has finished.
      g_rows_drawn.push_back(*request);
      const bool selected = (request->item_state & kOdsSelected) != 0;
      set_background_colour(request->device_context, selected ? rgb(0, 0, 0xFF) : rgb(0xFF, 0xFF, 0xFF));
      set_text_colour(request->device_context, selected ? rgb(0xFF, 0xFF, 0xFF) : rgb(0, 0, 0xFF));
      char text[64] = {};
      // The text comes from the list by row index. The 64 bytes must hold the longest row and its
      // terminator, here 8 + 1.
      send_message(request->item_window, kLbGetText, static_cast<WParam>(request->item_index),
                   reinterpret_cast<LParam>(text));
      text_out_clipped(request->device_context, Point{request->item_rect.left + 3, request->item_rect.top},
                       request->item_rect, text, true);
      return 1;
    }
    default:
      return 0;
  }
}

class ListBoxes : public testing::ShownDialogTest {
 protected:
  // The reply is reset because a global outlives the test that changed it. The rows are added to a
  // list already on show, and the log is cleared only after pumping, so messages from the setup
  // don't count in a test.
  void SetUp() override {
    g_key_answer = -1;
    ShowDialog(kDialog, list_parent);
    list_ = dialog_item(dialog_, 1009);
    for (const char* row : {"Haus", "Hausboot", "Hausfrau", "Haustier", "Hauswirt"}) {
      send_message(list_, kLbAddString, 0, reinterpret_cast<LParam>(row));
    }
    testing::pump();
    seen().clear();
  }
  QWidget* viewport() const { return static_cast<QListWidget*>(testing::widget(list_))->viewport(); }
  // The middle of a 15-pixel row in viewport coordinates: row 2 covers y 30 to 44 and gives y 37.
  // This holds while the list is scrolled to its top.
  QPoint row_point(int row) const { return QPoint(20, row * 15 + 7); }

  Window list_ = Window::none;
};

TEST_F(ListBoxes, TheParentMeasuresTheRowsOnceWhenTheListIsMade) {
  seen().clear();
  // A second dialog is needed because the fixture has already cleared the log of its own list's
  // creation. This one is never shown, so the request has to come from creation alone.
  const Window other = create_dialog(kDialog, Window::none, list_parent);
  EXPECT_EQ(std::count(seen().begin(), seen().end(), Seen{"measure", kWmMeasureItem, 1009}), 1);
  EXPECT_EQ(send_message(dialog_item(other, 1009), kLbGetItemHeight), 15);
  destroy_window(other);
}

TEST_F(ListBoxes, AClickSelectsAndNotifiesADoubleClickNotifiesTwice) {
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, row_point(2));
  // The first click also brings the focus to the list, and that notice is not the subject here.
  // The later clicks find the list already focused, so their log is compared whole.
  std::erase(seen(), Seen{"command", kWmCommand, kLbnSetFocus});
  EXPECT_EQ(seen(), (std::vector<Seen>{{"command", kWmCommand, kLbnSelChange}}));
  EXPECT_EQ(send_message(list_, kLbGetCurSel), 2);
  seen().clear();
  // A person's double click: a click, then the second press that the system reports as one.
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, row_point(3));
  QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, row_point(3));
  EXPECT_EQ(seen(), (std::vector<Seen>{{"command", kWmCommand, kLbnSelChange}, {"command", kWmCommand, kLbnDblClk}}));
  EXPECT_EQ(send_message(list_, kLbGetCurSel), 3);
}

TEST_F(ListBoxes, TheClickedRowIsSelectedWhenTheParentIsToldAndFocusAloneTellsNothing) {
  send_message(list_, kLbSetCurSel, static_cast<WParam>(-1));
  // The focus goes to the dialog first so that giving it to the list is a real change.
  set_focus(dialog_);
  set_focus(list_);
  testing::pump();
  EXPECT_EQ(std::count(seen().begin(), seen().end(), Seen{"command", kWmCommand, kLbnSelChange}), 0);
  EXPECT_EQ(send_message(list_, kLbGetCurSel), kLbErr);
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, row_point(1));
  EXPECT_EQ(g_selected_when_told, 1);
}

TEST_F(ListBoxes, KeysAskTheParentFirstAndFollowItsAnswer) {
  send_message(list_, kLbSetCurSel, 1);
  struct Case {
    const char* name;
    int key;
    LResult answer;
    int caret_after;
    bool notified;
  };
  // The steps run in order on one list and each starts from the caret the last one left. From row
  // 1 it goes to 2, stays there when the parent handles the key, then moves to 3. If 0 meant row
  // 0, Down would end at 1 instead. The answer 1 puts the caret on row 1 and Down then moves it to
  // 2.
  const Case cases[] = {
      {"own handling", Qt::Key_Down, -1, 2, true},
      {"handled by the parent", Qt::Key_Down, -2, 2, false},
      {"0 from a dialog leaves the key to the list", Qt::Key_Down, 0, 3, true},
      {"a caret row given back", Qt::Key_Down, 1, 2, true},
      {"end", Qt::Key_End, -1, 4, true},
      {"down at the last row stays", Qt::Key_Down, -1, 4, true},
      {"home", Qt::Key_Home, -1, 0, true},
  };
  for (const Case& step : cases) {
    seen().clear();
    g_key_answer = step.answer;
    // Read before the key is pressed, since the parent is told the caret row from before the move.
    const int caret_before = static_cast<int>(send_message(list_, kLbGetCaretIndex));
    testing::press_key(list_, step.key);
    std::vector<Seen> expected{{"list key", kWmVKeyToItem,
                                static_cast<WParam>(step.key == Qt::Key_Down  ? kVkDown
                                                    : step.key == Qt::Key_End ? kVkEnd
                                                                              : kVkHome)},
                               {"caret", 0, static_cast<WParam>(caret_before)}};
    // The notice is expected even where the caret cannot move, as with Down on the last row. It is
    // missing only when the parent answers -2.
    if (step.notified) expected.push_back({"command", kWmCommand, kLbnSelChange});
    EXPECT_EQ(seen(), expected) << step.name;
    EXPECT_EQ(send_message(list_, kLbGetCaretIndex), step.caret_after) << step.name;
  }
}

TEST_F(ListBoxes, ADialogThatLeavesTheListKeyAloneGetsTheListsOwnHandling) {
  const Window other =
      create_dialog(kDialog, Window::none, [](Window, Message, WParam, LParam) -> LResult { return 0; });
  const Window list = dialog_item(other, 1009);
  for (const char* row : {"a", "b", "c"}) send_message(list, kLbAddString, 0, reinterpret_cast<LParam>(row));
  // Starting at row 1 tells the two readings of 0 apart: the list's own handling ends at row 2,
  // while a caret put back to row 0 would end at row 1.
  send_message(list, kLbSetCurSel, 1);
  testing::press_key(list, Qt::Key_Down);
  EXPECT_EQ(send_message(list, kLbGetCurSel), 2);
  destroy_window(other);
}

TEST_F(ListBoxes, ProgramChangesDoNotNotify) {
  send_message(list_, kLbSetCurSel, 3);
  send_message(list_, kLbResetContent);
  send_message(list_, kLbAddString, 0, reinterpret_cast<LParam>("Baum"));
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(send_message(list_, kLbGetCount), 1);
  EXPECT_EQ(send_message(list_, kLbGetCurSel), kLbErr);
  // Clearing the selection answers kLbErr although it is a valid request, so that result alone
  // does not mean failure.
  EXPECT_EQ(send_message(list_, kLbSetCurSel, static_cast<WParam>(-1)), kLbErr);
}

TEST_F(ListBoxes, ItemDataAndTextsRoundTrip) {
  EXPECT_EQ(send_message(list_, kLbSetItemData, 2, 0x12345678), 0);
  EXPECT_EQ(send_message(list_, kLbGetItemData, 2), 0x12345678);
  // Five rows have the indexes 0 to 4, so 9 is out of range and gives the error value.
  EXPECT_EQ(send_message(list_, kLbGetItemData, 9), kLbErr);
  char text[32] = {};
  // The returned length leaves out the terminator: "Hausboot" is 8.
  EXPECT_EQ(send_message(list_, kLbGetText, 1, reinterpret_cast<LParam>(text)), 8);
  EXPECT_STREQ(text, "Hausboot");
  EXPECT_EQ(send_message(list_, kLbGetTextLen, 4), 8);
}

TEST_F(ListBoxes, OwnerDrawnRowsCarryTheSystemsRequest) {
  send_message(list_, kLbSetCurSel, 1);
  // Cleared after the selection is set, so that the requests checked below come from painting with
  // row 1 selected.
  g_rows_drawn.clear();
  const std::string shot = testing::save_shot(dialog_, "owner_drawn_list");
  const QImage rows = static_cast<QListWidget*>(testing::widget(list_))->viewport()->grab().toImage();
  // Row 1 starts at y 15 and its text at x 3, so the pixel at 1, 16 lies in the margin and shows
  // the fill, not a letter.
  EXPECT_EQ(rows.pixelColor(1, 15 + 1), QColor(0, 0, 0xFF)) << "the selected row is filled with its background";
  EXPECT_EQ(rows.pixelColor(rows.width() - 2, 1), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(rows.copy(0, 15, 40, 15).allGray() == false);
  // A lower bound, because the saved picture and the grab may each paint the rows.
  ASSERT_GE(g_rows_drawn.size(), 5u);
  for (const DrawItemRequest& row : g_rows_drawn) {
    EXPECT_EQ(row.control_type, kOdtListBox);
    EXPECT_EQ(row.control_id, 1009u);
    EXPECT_EQ(row.item_window, list_);
    EXPECT_EQ(row.item_rect.height(), 15);
    EXPECT_EQ(row.item_rect.top, row.item_index * 15);
    EXPECT_EQ((row.item_state & kOdsSelected) != 0, row.item_index == 1) << row.item_index;
  }
}

}  // namespace
}  // namespace platform::ui
