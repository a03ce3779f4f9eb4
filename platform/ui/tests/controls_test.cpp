// Edits, scroll bars and device contexts through their messages and calls: selections in
// one-line and multi-line edits, change notifications, a scroll bar that only tells its
// parent, and bitmaps from resources copied into an owner-drawn button.
#include <gtest/gtest.h>

#include <initializer_list>

#include <QScrollBar>
#include <QTest>

#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// Shows a dialog with two edits, a vertical scroll bar and an owner-drawn button, and works them
// by messages, key presses and their Qt widgets. The dialog procedure controls_parent notes in
// seen() what the controls report, and paints the button from a bitmap resource. The tests find a
// control by its id from this table.
constexpr ControlTemplate kControls[] = {
    {1008, kEditClass, "", kWsBorder | kEsAutoHScroll, {5, 5, 100, 12}},
    {1012, kEditClass, "", kWsBorder | kWsVScroll | kEsMultiline | kEsReadOnly, {5, 20, 100, 40}},
    {1011, kScrollBarClass, "", kSbsVert, {110, 5, 10, 60}},
    {1002, kButtonClass, "", kBsOwnerDraw, {125, 5, 12, 12}},
};
constexpr DialogTemplate kDialog{"CONTROLS", kWsPopup | kWsCaption, {0, 0, 150, 70}, "Controls",
                                 8,          "MS Sans Serif",       kControls};

constexpr int kBitmapId = 120;
// A mark that the button was painted from the resource. The bitmap is deleted right after, so the
// handle is good for comparing with none and nothing more.
Bitmap g_picture = Bitmap::none;

LResult controls_parent(Window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmCommand:
      // The notification code stands in the message place and the control's id in the word.
      seen().push_back({"command", high_word(value), word});
      return 1;
    case kWmVScroll:
      seen().push_back({"scroll", static_cast<Message>(word), low_word(value)});
      return 1;
    case kWmDrawItem: {
      const auto* request = reinterpret_cast<const DrawItemRequest*>(value);
      const Bitmap bitmap = load_bitmap(kBitmapId);
      // Until the bitmap test has registered the picture, a draw request ends here as not handled.
      if (bitmap == Bitmap::none) return 0;
      DeviceContext* memory = create_compatible_dc(request->device_context);
      const Bitmap previous = select_bitmap(memory, bitmap);
      bit_blt(request->device_context, request->item_rect, memory, Point{0, 0});
      // The bitmap must be out of the memory context before either is deleted, so the previous one
      // goes back in first.
      select_bitmap(memory, previous);
      delete_dc(memory);
      g_picture = bitmap;
      delete_bitmap(bitmap);
      return 1;
    }
    default:
      return 0;
  }
}

class Controls : public testing::ShownDialogTest {
 protected:
  void SetUp() override { ShowDialog(kDialog, controls_parent); }
};

TEST_F(Controls, OneLineEditSelectionsAndNotifications) {
  const Window edit = dialog_item(dialog_, 1008);
  set_window_text(edit, "Hausboot");
  EXPECT_EQ(seen(), (std::vector<Seen>{{"command", kEnUpdate, 1008}, {"command", kEnChange, 1008}}));
  // An end of 0xFFFF reaches to the end of the text: in the 8 characters of "Hausboot" this
  // selects 4 to 8, "boot", which the replacement turns into "frau".
  send_message(edit, kEmSetSel, 0, make_long(4, 0xFFFF));
  EXPECT_EQ(send_message(edit, kEmGetSel), make_long(4, 8));
  send_message(edit, kEmReplaceSel, 0, reinterpret_cast<LParam>("frau"));
  EXPECT_EQ(window_text(edit), "Hausfrau");
  // An empty selection at 0 puts the caret before the H, so Delete removes that letter and the H
  // typed later goes back in the same place.
  send_message(edit, kEmSetSel, 0, make_long(0, 0));
  testing::press_key(edit, Qt::Key_Delete);
  EXPECT_EQ(window_text(edit), "ausfrau");
  // Clears the flag the earlier changes may have set, so that the 1 read below comes from typing.
  send_message(edit, kEmSetModify, 0);
  testing::type_text(edit, "H");
  EXPECT_EQ(send_message(edit, kEmGetModify), 1);
  EXPECT_EQ(window_text(edit), "Hausfrau");
  // The text already has 8 characters, so the x finds no room.
  send_message(edit, kEmLimitText, 8);
  testing::type_text(edit, "x");
  EXPECT_EQ(window_text(edit), "Hausfrau");
}

TEST_F(Controls, MultiLineEditsCountLineBreaksAsTwoCharacters) {
  const Window edit = dialog_item(dialog_, 1012);
  set_window_text(edit, "line one\r\nline two");
  EXPECT_EQ(window_text(edit), "line one\r\nline two");
  EXPECT_EQ(send_message(edit, kEmGetLineCount), 2);
  // "line one" and its line break are 8 + 2 characters, so 10 to 14 is the word "line" of the
  // second line.
  send_message(edit, kEmSetSel, 0, make_long(10, 14));
  EXPECT_EQ(send_message(edit, kEmGetSel), make_long(10, 14));
  testing::type_text(edit, "x");
  EXPECT_EQ(window_text(edit), "line one\r\nline two") << "read-only";
}

TEST_F(Controls, TheScrollBarTellsItsParentAndMovesOnlyWhenTheProgramMovesIt) {
  const Window bar = dialog_item(dialog_, 1011);
  set_scroll_range(bar, 0, 100);
  EXPECT_EQ(set_scroll_position(bar, 40), 0);
  auto* scroll = static_cast<QScrollBar*>(testing::widget(bar));
  struct Case {
    QAbstractSlider::SliderAction action;
    WParam code;
  };
  // Each code comes with the position the bar still has, 40, even for the jump to the minimum, and
  // is followed by kSbEndScroll. As the parent does not move the bar, each step starts from 40
  // again.
  for (const Case& step :
       {Case{QAbstractSlider::SliderSingleStepAdd, kSbLineDown}, Case{QAbstractSlider::SliderSingleStepSub, kSbLineUp},
        Case{QAbstractSlider::SliderPageStepAdd, kSbPageDown}, Case{QAbstractSlider::SliderPageStepSub, kSbPageUp},
        Case{QAbstractSlider::SliderToMinimum, kSbTop}}) {
    seen().clear();
    scroll->triggerAction(step.action);
    EXPECT_EQ(seen(),
              (std::vector<Seen>{{"scroll", static_cast<Message>(step.code), 40}, {"scroll", kSbEndScroll, 0}}));
    EXPECT_EQ(scroll_position(bar), 40);
  }
  seen().clear();
  // A drag to 70 reports tracking while the slider is down; letting go reports the final position
  // and then the end.
  scroll->setSliderDown(true);
  scroll->setSliderPosition(70);
  scroll->setSliderDown(false);
  EXPECT_EQ(seen(), (std::vector<Seen>{
                        {"scroll", kSbThumbTrack, 70}, {"scroll", kSbThumbPosition, 70}, {"scroll", kSbEndScroll, 0}}));
  EXPECT_EQ(scroll_position(bar), 40) << "the thumb falls back unless the parent moves it";
}

TEST_F(Controls, ABitmapFromTheResourcesIsCopiedIntoTheButton) {
  // Static, so the bytes outlive the test: the registration is not taken back.
  static const std::vector<std::uint8_t> image = testing::sixteen_colour_bitmap();
  register_resource(ResourceType::bitmap, kBitmapId, image);
  const Bitmap probe = load_bitmap(kBitmapId);
  ASSERT_NE(probe, Bitmap::none);
  EXPECT_EQ(bitmap_size(probe), (Size{4, 2}));
  delete_bitmap(probe);
  // A deleted handle answers with an empty size.
  EXPECT_EQ(bitmap_size(probe), (Size{0, 0}));
  EXPECT_EQ(load_bitmap(kBitmapId + 1), Bitmap::none);

  // Grabbing the widget makes it paint, which sends the draw request to controls_parent. Red in
  // row 0 and blue in row 1 would change places if the picture were upside down.
  const QImage picture = testing::widget(dialog_item(dialog_, 1002))->grab().toImage();
  EXPECT_NE(g_picture, Bitmap::none);
  EXPECT_EQ(picture.pixelColor(1, 0), QColor(0xFF, 0, 0));
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(0, 0, 0xFF));
}

}  // namespace
}  // namespace platform::ui
