// Dialogs from templates: where the controls land, what ending a modal dialog returns,
// the keys the dialog handles for its controls, and what a draw-item request carries.
#include <gtest/gtest.h>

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

// Creates dialogs from templates and compares their controls, results and messages with fixed
// expectations. recording_procedure is the dialog procedure throughout: it notes the start and the
// clicks in seen(), keeps draw requests in two globals, and ends the dialog on OK or Cancel.
// Dialogs from create_dialog run beside the test, which destroys them itself; dialog_box blocks,
// so its steps are handed to when_dialog_runs beforehand.
constexpr ControlTemplate kControls[] = {
    {1053, kStaticClass, "Ein Text, der über zwei Zeilen läuft, wenn er lang genug ist.", kSsLeft, {9, 4, 120, 20}},
    {1014, kEditClass, "", kWsBorder | kWsTabStop | kEsAutoHScroll | kEsUppercase, {15, 30, 100, 12}},
    {2, kButtonClass, "&Abbruch", kBsPushButton | kWsTabStop, {140, 10, 50, 14}},
    {1, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {140, 30, 50, 14}},
    {1020, kButtonClass, "", kBsOwnerDraw, {140, 50, 20, 12}},
};
constexpr DialogTemplate kDialog{
    "TESTDIALOG", kWsPopup | kWsCaption | kDsModalFrame, {20, 20, 200, 70}, "Prüfung", 8, "MS Sans Serif", kControls};

// A copy of the latest request, which the owner-draw test reads after the drawing is over.
DrawItemRequest g_drawn;
int g_draw_requests = 0;

LResult recording_procedure(Window dialog, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmInitDialog:
      // Records 0 in place of the word received, so the expected entry does not depend on it.
      seen().push_back({"dialog", message, 0});
      return 1;
    case kWmCommand:
      // Other notifications, such as an edit's changes, are passed over, so the lists hold clicks
      // alone.
      if (high_word(value) != kBnClicked) return 0;
      seen().push_back({"dialog", message, word});
      // Ten times the id, so 10 for OK and 20 for Cancel: the result cannot be mistaken for the
      // bare id.
      if (word == kIdOk || word == kIdCancel) end_dialog(dialog, static_cast<LResult>(word) * 10);
      return 1;
    case kWmDrawItem:
      g_drawn = *reinterpret_cast<const DrawItemRequest*>(value);
      ++g_draw_requests;
      fill_rect(g_drawn.device_context, g_drawn.item_rect, rgb(0, 0, 0xFF));
      return 1;
    default:
      return 0;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    seen().clear();
    // The globals outlive a test, so the count starts again for each one.
    g_draw_requests = 0;
  }
  void TearDown() override { testing::pump(); }
};

TEST_F(Dialogs, ControlsLandWhereTheirDialogUnitsSay) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  ASSERT_NE(dialog, Window::none);
  const BaseUnits base = dialog_base_units(dialog);
  EXPECT_GT(base.width, 3);
  EXPECT_GT(base.height, 8);
  // The template's size is that of the client area; the caption comes on top of it.
  EXPECT_EQ(client_rect(dialog), (Rect{0, 0, dialog_units_to_pixels(kDialog.place, base).width(),
                                       dialog_units_to_pixels(kDialog.place, base).height()}));
  for (const ControlTemplate& control : kControls) {
    const Window item = dialog_item(dialog, control.id);
    ASSERT_NE(item, Window::none) << control.id;
    const Rect expected = dialog_units_to_pixels(control.place, base);
    const QRect placed = testing::widget(item)->geometry();
    // Rect holds the edge after the last pixel, while QRect::right() is one less than left plus
    // width, so the far edges are added up here.
    EXPECT_EQ((Rect{placed.left(), placed.top(), placed.left() + placed.width(), placed.top() + placed.height()}),
              expected)
        << control.id;
  }
  EXPECT_EQ(dialog_item_text(dialog, 2, 100), "&Abbruch");
  // Window text is cp1252, where ü is one byte. The literal is split because the f of "fung" would
  // otherwise be read as another hex digit.
  EXPECT_EQ(window_text(dialog),
            "Pr\xFC"
            "fung");
  destroy_window(dialog);
}

TEST_F(Dialogs, BaseUnitsFollowTheSystemsRounding) {
  // The total width of 52 letters is divided by 52 and rounded to the nearest: 312 gives 6, 337
  // gives 6.48 and so 6, 338 gives 6.5 and so 7.
  EXPECT_EQ(average_character_width(6 * 52), 6);
  EXPECT_EQ(average_character_width(6 * 52 + 25), 6);
  EXPECT_EQ(average_character_width(6 * 52 + 26), 7);
  // Horizontal units are quarters of the base width and vertical ones eighths of its height, each
  // rounded by itself: 231 * 6 / 4 = 346.5 becomes 347, and 75 * 13 / 8 = 121.9 becomes 122. The
  // right edge is the rounded left plus the rounded width, 347 + 347 = 694; rounding 462 units at
  // once would give 693.
  EXPECT_EQ(dialog_units_to_pixels({231, 75, 231, 75}, {6, 13}), (Rect{347, 122, 694, 244}));
  EXPECT_EQ(dialog_units_to_pixels({1, 1, 2, 2}, {6, 13}), (Rect{2, 2, 5, 5}));
}

// One way to end a modal dialog: the steps run inside it, the result dialog_box must return, and
// the commands expected after the start message.
struct EndingCase {
  const char* name;
  std::function<void(Window)> script;
  LResult result;
  std::vector<Seen> commands;
};

TEST_F(Dialogs, EndingAModalDialogReturnsWhatItsProcedureGave) {
  // Escape and the close box both arrive as a click on Cancel, and so end with 20. end_dialog
  // called from outside sends no command, and its 7 comes back unchanged.
  const std::vector<EndingCase> cases = {
      {"OK clicked",
       [](Window d) { QTest::mouseClick(testing::widget(dialog_item(d, 1)), Qt::LeftButton); },
       10,
       {{"dialog", kWmCommand, 1}}},
      {"Escape in the edit",
       [](Window d) { testing::press_key(dialog_item(d, 1014), Qt::Key_Escape); },
       20,
       {{"dialog", kWmCommand, 2}}},
      {"Enter in the edit presses the default button",
       [](Window d) { testing::press_key(dialog_item(d, 1014), Qt::Key_Return); },
       10,
       {{"dialog", kWmCommand, 1}}},
      {"Enter on the focused Cancel button",
       [](Window d) {
         // A focused button takes Enter for itself, ahead of the default button OK.
         set_focus(dialog_item(d, 2));
         testing::press_key(dialog_item(d, 2), Qt::Key_Return);
       },
       20,
       {{"dialog", kWmCommand, 2}}},
      {"close box", [](Window d) { send_message(d, kWmSysCommand, kScClose); }, 20, {{"dialog", kWmCommand, 2}}},
      {"ended from outside", [](Window d) { end_dialog(d, 7); }, 7, {}},
  };
  for (const EndingCase& ending : cases) {
    seen().clear();
    testing::when_dialog_runs(ending.script);
    EXPECT_EQ(dialog_box(kDialog, Window::none, recording_procedure), ending.result) << ending.name;
    std::vector<Seen> expected{{"dialog", kWmInitDialog, 0}};
    expected.insert(expected.end(), ending.commands.begin(), ending.commands.end());
    EXPECT_EQ(seen(), expected) << ending.name;
  }
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheModalDialogRunsAndAgainEnabledAfter) {
  ASSERT_TRUE(register_window_class("DialogOwnerFrame", default_window_procedure) ||
              registered_class_procedure("DialogOwnerFrame") != nullptr);
  const Window owner = create_window("DialogOwnerFrame", "owner", kWsOverlapped, Rect{0, 0, 300, 200}, Window::none, 0);
  show_window(owner, true);
  // The starting values are the opposite of what is expected, so the test fails if the script
  // never runs. They are read inside the dialog because the owner is enabled again once dialog_box
  // returns.
  bool enabled_meanwhile = true;
  bool dialog_enabled = false;
  bool button_enabled = false;
  testing::when_dialog_runs([&](Window d) {
    enabled_meanwhile = is_window_enabled(owner);
    dialog_enabled = is_window_enabled(d);
    button_enabled = testing::widget(dialog_item(d, 1))->isEnabled();
    QTest::mouseClick(testing::widget(dialog_item(d, 1)), Qt::LeftButton);
  });
  EXPECT_EQ(dialog_box(kDialog, owner, recording_procedure), 10);
  EXPECT_FALSE(enabled_meanwhile);
  EXPECT_TRUE(dialog_enabled);
  EXPECT_TRUE(button_enabled);
  EXPECT_TRUE(is_window_enabled(owner));
  destroy_window(owner);
}

TEST_F(Dialogs, SettingTheDefaultIdMovesTheDefaultButton) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  EXPECT_EQ(send_message(dialog, kDmGetDefId), make_long(1, 0x534B));
  send_message(dialog, kDmSetDefId, 2);
  EXPECT_EQ(send_message(dialog, kDmGetDefId), make_long(2, 0x534B));
  // Moving the default also swaps the two buttons' types, so the style shows which one is the
  // default. The Enter pressed in the edit below then gives command 2 instead of 1.
  EXPECT_EQ(window_style(dialog_item(dialog, 2)) & kBsTypeMask, kBsDefPushButton);
  EXPECT_EQ(window_style(dialog_item(dialog, 1)) & kBsTypeMask, kBsPushButton);
  testing::press_key(dialog_item(dialog, 1014), Qt::Key_Return);
  EXPECT_EQ(seen().back(), (Seen{"dialog", kWmCommand, 2}));
  destroy_window(dialog);
}

TEST_F(Dialogs, EnterInAMultiLineEditPressesTheDefaultButtonAndTypesNothing) {
  static constexpr ControlTemplate kEdits[] = {
      {1019, kEditClass, "", kWsBorder | kWsTabStop | kEsMultiline, {5, 5, 100, 30}},
      {1, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {140, 30, 50, 14}},
  };
  static constexpr DialogTemplate kEditDialog{
      "EDITDIALOG", kWsPopup | kWsCaption | kDsModalFrame, {20, 20, 200, 80}, "Edits", 8, "MS Sans Serif", kEdits};
  const Window dialog = create_dialog(kEditDialog, Window::none, recording_procedure);
  const Window edit = dialog_item(dialog, 1019);
  set_focus(edit);
  // Drops the start message, so the last entry checked below can come from nothing earlier than
  // the typing.
  seen().clear();
  testing::type_text(edit, "a");
  testing::press_key(edit, Qt::Key_Return);
  // Typed after Enter, so that a line break let into the text would show up between the a and the
  // b.
  testing::type_text(edit, "b");
  EXPECT_EQ(window_text(edit), "ab");
  ASSERT_FALSE(seen().empty());
  EXPECT_EQ(seen().back(), (Seen{"dialog", kWmCommand, kIdOk}));
  destroy_window(dialog);
}

TEST_F(Dialogs, UnknownTemplatesFailWithMinusOne) {
  EXPECT_EQ(dialog_box("NO SUCH TEMPLATE", Window::none, recording_procedure), -1);
  register_dialog_template(kDialog);
  testing::when_dialog_runs([](Window d) { end_dialog(d, 5); });
  // Found without regard to case: the template is registered as "TESTDIALOG".
  EXPECT_EQ(dialog_box("testdialog", Window::none, recording_procedure), 5);
}

TEST_F(Dialogs, TabMovesBetweenTabStopsAndSelectsAnEditsText) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  show_window(dialog, true);
  testing::pump();
  const Window edit = dialog_item(dialog, 1014);
  set_window_text(edit, "abc");
  set_focus(dialog_item(dialog, 1));
  // OK is the last tab stop of the template. Tab skips the owner-drawn button, which has no
  // kWsTabStop, and the static text, and wraps round to the edit.
  testing::press_key(dialog_item(dialog, 1), Qt::Key_Tab);
  EXPECT_EQ(focus_window(), edit);
  // Arriving by Tab selects the whole text, 0 to 3 for "abc".
  EXPECT_EQ(send_message(edit, kEmGetSel), make_long(0, 3));
  testing::press_key(edit, Qt::Key_Tab);
  EXPECT_EQ(focus_window(), dialog_item(dialog, 2));
  testing::press_key(dialog_item(dialog, 2), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focus_window(), edit);
  destroy_window(dialog);
}

TEST_F(Dialogs, AnUpperCaseEditConvertsTypedAndSetText) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  const Window edit = dialog_item(dialog, 1014);
  testing::type_text(edit, "c:\\wörter");
  // The conversion covers letters beyond ASCII as well: ö becomes the cp1252 byte of Ö.
  EXPECT_EQ(window_text(edit), "C:\\W\xD6RTER");
  set_window_text(edit, "d:\\x");
  EXPECT_EQ(window_text(edit), "D:\\X");
  destroy_window(dialog);
}

TEST_F(Dialogs, AnOwnerDrawnButtonAsksItsParentToDrawWithTheSystemsRequest) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  show_window(dialog, true);
  const Window button = dialog_item(dialog, 1020);
  // Taking the picture makes the button draw, so a request must have come in by the next line.
  const std::string shot = testing::save_shot(dialog, "owner_drawn_button");
  ASSERT_GT(g_draw_requests, 0);
  EXPECT_EQ(g_drawn.control_type, kOdtButton);
  EXPECT_EQ(g_drawn.control_id, 1020u);
  EXPECT_EQ(g_drawn.item_window, button);
  EXPECT_EQ(g_drawn.item_action, kOdaDrawEntire);
  EXPECT_EQ(g_drawn.item_state & kOdsSelected, 0u);
  EXPECT_EQ(g_drawn.item_rect, client_rect(button));
  const QImage picture = testing::widget(button)->grab().toImage();
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 0, 0xFF));

  QTest::mousePress(testing::widget(button), Qt::LeftButton);
  // Grabbing while the mouse button is still down forces a drawing in the pressed state. The
  // release that follows completes the click and sends the command.
  testing::widget(button)->grab();
  EXPECT_NE(g_drawn.item_state & kOdsSelected, 0u) << "a pressed button draws with the selected state";
  QTest::mouseRelease(testing::widget(button), Qt::LeftButton);
  EXPECT_EQ(seen().back(), (Seen{"dialog", kWmCommand, 1020}));
  destroy_window(dialog);
}

TEST_F(Dialogs, AnInvalidatedOwnerDrawnButtonDrawsAgainOnceTheMessagesAreDone) {
  const Window dialog = create_dialog(kDialog, Window::none, recording_procedure);
  show_window(dialog, true);
  testing::pump();
  const Window button = dialog_item(dialog, 1020);
  const int before = g_draw_requests;
  // A second round of messages after the first has settled the window: a count that stays the same
  // here makes sure that a later rise comes from the invalidation.
  testing::pump();
  ASSERT_EQ(g_draw_requests, before) << "nothing else asks for a drawing";
  invalidate_window(button);
  // Invalidating just marks the button; the drawing waits for the next pump.
  EXPECT_EQ(g_draw_requests, before) << "not while the caller runs";
  testing::pump();
  EXPECT_GT(g_draw_requests, before);
  destroy_window(dialog);
}

}  // namespace
}  // namespace platform::ui
