// Accelerator tables: inside a message loop run with a table, keys typed into any window
// of the program become the table's commands to the loop's window before any procedure
// sees them; keys the table does not name, keys in a modal dialog and keys outside such a
// loop go to their window as ever.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/accelerators.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// Presses keys in a frame window with one edit child and compares what the two procedures record.
// Both append to the shared list seen(), so the order of its entries tells whether a key reached
// the edit before it became a command. Work that must happen inside a loop is stored in script()
// and started by a posted kRunScript message. The stored script ends by posting kWmClose; closing
// destroys the frame, and its kWmDestroy ends the loop.
constexpr Message kRunScript = kWmUser + 1;
// An entry with kFVirtKey is compared with the key code of a key-down message, and its modifiers
// must match exactly: Shift+F3 misses the F3 entry. An entry without it is compared with the
// character message, so case counts: 'q' is found, 'Q' is not. The last number is the command,
// which the expected lists below repeat.
constexpr Accelerator kTable[] = {
    {kFVirtKey, kVkF3, 3},            // F3
    {kFVirtKey | kFControl, 'S', 7},  // Ctrl+S
    {kFVirtKey | kFAlt, 'X', 11},     // Alt+X
    {kFVirtKey | kFShift | kFControl, kVkF5, 13},
    {0, 'q', 9},       // the character q
    {kFAlt, 'z', 15},  // the character z typed with Alt
};

// Keeps the steps between the posting of kRunScript and its arrival, as the message is posted
// without parameters. Assign it before posting: calling an empty std::function throws.
std::function<void()>& script() {
  static std::function<void()> run;
  return run;
}

// Records the commands that come from no control with their long parameter's high word (1:
// from an accelerator); runs the script when the loop is running; ends the loop when destroyed.
LResult frame_procedure(Window window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmCommand:
      // An accelerator's command has 0 here. The edit's change notifications arrive as kWmCommand
      // too and would otherwise mix with the commands under test.
      if (low_word(value) != 0) return 0;  // a control's notification
      seen().push_back({"frame command", message, word});
      // A second entry for the same command; its message place is 0 because it stands for no
      // message of its own.
      seen().push_back({"frame source", 0, high_word(value)});
      return 0;
    case kRunScript:
      script()();
      return 0;
    case kWmDestroy:
      // Without this run_message_loop would not return after the frame has closed; the 0 is the
      // result the key test expects from it.
      quit_message_loop(0);
      return 0;
    default:
      return default_window_procedure(window, message, word, value);
  }
}

// The edit's procedure from before SetUp replaced it. edit_procedure hands each message on to it,
// since that is what makes the edit take text.
WindowProcedure g_edit_chain = nullptr;

// Ctrl+S begins with a key-down of Control itself, which no table entry names and which therefore
// reaches the edit.
bool is_modifier(WParam key) { return key == kVkShift || key == kVkControl || key == kVkMenu; }

// Records the keys other than the modifiers (which arrive as keys of their own first), and
// the characters of the letters the character cases type.
LResult edit_procedure(Window window, Message message, WParam word, LParam value) {
  // Keys typed with Alt arrive as the system variants: Alt+Z is expected as kWmSysKeyDown with
  // 'Z'.
  const bool key = message == kWmKeyDown || message == kWmSysKeyDown;
  // The plain S and X cases type a character as well, which their expected lists leave out; hence
  // the limit to q and z.
  const bool character = (message == kWmChar || message == kWmSysChar) && (word == 'q' || word == 'z');
  if ((key && !is_modifier(word)) || character) seen().push_back({"edit", message, word});
  return call_window_procedure(g_edit_chain, window, message, word, value);
}

WindowProcedure g_dialog_edit_chain = nullptr;

LResult dialog_edit_procedure(Window window, Message message, WParam word, LParam value) {
  if (message == kWmKeyDown) seen().push_back({"dialog edit", message, word});
  return call_window_procedure(g_dialog_edit_chain, window, message, word, value);
}

constexpr ControlTemplate kDialogControls[] = {
    {100, kEditClass, "", kWsBorder | kWsTabStop, {5, 5, 70, 12}},
    {1, kButtonClass, "OK", kBsDefPushButton | kWsTabStop, {20, 22, 40, 14}},
};
constexpr DialogTemplate kDialog{"ACCELTESTDIALOG", kWsPopup | kWsCaption, {20, 20, 80, 40}, "Modal", 8,
                                 "MS Sans Serif",   kDialogControls};

LResult dialog_procedure(Window, Message message, WParam, LParam) { return message == kWmInitDialog ? 1 : 0; }

class Accelerators : public ::testing::Test {
 protected:
  void SetUp() override {
    seen().clear();
    register_accelerator_table("TestAcc", kTable);
    // The class stays registered from one test to the next, so a later registration may fail;
    // finding its procedure is then enough.
    ASSERT_TRUE(register_window_class("AccelTestFrame", frame_procedure) ||
                registered_class_procedure("AccelTestFrame") != nullptr);
    frame_ = create_window("AccelTestFrame", "frame", kWsOverlapped, Rect{10, 10, 210, 70}, Window::none, 0);
    ASSERT_NE(frame_, Window::none);
    edit_ = create_window(kEditClass, "", kWsChild | kWsVisible | kWsBorder, Rect{5, 5, 185, 25}, frame_, 1008);
    // Replaced after creation, so what the edit receives while being created is not recorded.
    g_edit_chain = set_window_procedure(edit_, edit_procedure);
    show_window(frame_, true);
    set_focus(edit_);
    testing::pump();
  }
  void TearDown() override {
    // Tests that ran the loop have already closed the frame.
    if (is_window(frame_)) destroy_window(frame_);
    testing::pump();
  }
  // Runs the loop with the table; the script runs inside it, and then the frame closes.
  int RunLoopWith(std::function<void()> steps) {
    script() = [this, steps] {
      steps();
      post_message(frame_, kWmClose);
    };
    // Posted, not sent: the message waits in the queue until the loop below takes it, so the
    // script runs with the table in force. Sent, it would run before the loop had started.
    post_message(frame_, kRunScript);
    return run_message_loop(frame_, load_accelerators("TESTACC"));
  }
  Window frame_ = Window::none;
  Window edit_ = Window::none;
};

TEST_F(Accelerators, LoadingFindsTablesByNameInAnyCase) {
  EXPECT_NE(load_accelerators("testacc"), AcceleratorTable::none);
  EXPECT_EQ(load_accelerators("testacc"), load_accelerators("TESTACC"));
  EXPECT_EQ(load_accelerators("NOSUCHTABLE"), AcceleratorTable::none);
}

TEST_F(Accelerators, KeysOfTheTableBecomeCommandsAndOthersReachTheirWindow) {
  struct Case {
    const char* what;
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    std::vector<Seen> expected;
  };
  // A character entry lets the key-down through first: q gives the edit kWmKeyDown 'Q', then its
  // character becomes command 9 and no kWmChar entry follows. Plain z lacks the Alt of its entry,
  // so both its messages reach the edit.
  const std::vector<Case> cases = {
      {"F3", Qt::Key_F3, Qt::NoModifier, {{"frame command", kWmCommand, 3}, {"frame source", 0, 1}}},
      {"Shift+F3 is not F3", Qt::Key_F3, Qt::ShiftModifier, {{"edit", kWmKeyDown, kVkF3}}},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, {{"frame command", kWmCommand, 7}, {"frame source", 0, 1}}},
      {"S alone", Qt::Key_S, Qt::NoModifier, {{"edit", kWmKeyDown, 'S'}}},
      {"Alt+X", Qt::Key_X, Qt::AltModifier, {{"frame command", kWmCommand, 11}, {"frame source", 0, 1}}},
      {"X alone", Qt::Key_X, Qt::NoModifier, {{"edit", kWmKeyDown, 'X'}}},
      {"Shift+Ctrl+F5",
       Qt::Key_F5,
       Qt::ShiftModifier | Qt::ControlModifier,
       {{"frame command", kWmCommand, 13}, {"frame source", 0, 1}}},
      {"Ctrl+F5 lacks Shift", Qt::Key_F5, Qt::ControlModifier, {{"edit", kWmKeyDown, kVkF5}}},
      {"the character q",
       Qt::Key_Q,
       Qt::NoModifier,
       {{"edit", kWmKeyDown, 'Q'}, {"frame command", kWmCommand, 9}, {"frame source", 0, 1}}},
      {"z with Alt",
       Qt::Key_Z,
       Qt::AltModifier,
       {{"edit", kWmSysKeyDown, 'Z'}, {"frame command", kWmCommand, 15}, {"frame source", 0, 1}}},
      {"z alone", Qt::Key_Z, Qt::NoModifier, {{"edit", kWmKeyDown, 'Z'}, {"edit", kWmChar, 'z'}}},
  };
  std::vector<std::vector<Seen>> got;
  EXPECT_EQ(RunLoopWith([&] {
              for (const Case& c : cases) {
                seen().clear();
                testing::press_key(edit_, c.qt_key, c.modifiers);
                got.push_back(seen());
              }
            }),
            0);
  // The comparison indexes got by case, so a run that recorded fewer must stop here.
  ASSERT_EQ(got.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].what;
}

TEST_F(Accelerators, ATranslatedCharacterTypesNothingAndAnotherCaseIsAnotherCharacter) {
  std::string typed;
  RunLoopWith([&] {
    testing::type_text(edit_, "qwQq");
    // Read inside the script, because the edit is gone with the frame once the loop returns. Of
    // "qwQq" both q's become commands, which leaves "wQ".
    typed = window_text(edit_);
  });
  EXPECT_EQ(typed, "wQ");
}

TEST_F(Accelerators, AModalDialogInsideTheLoopTranslatesNothing) {
  RunLoopWith([&] {
    // Set up before dialog_box, which does not return until the dialog has ended. The F3 pressed
    // in the hook stays a key of the dialog's edit; the same key after the dialog becomes command
    // 3 again.
    testing::when_dialog_runs([](Window dialog) {
      seen().clear();
      const Window edit = dialog_item(dialog, 100);
      g_dialog_edit_chain = set_window_procedure(edit, dialog_edit_procedure);
      testing::press_key(edit, Qt::Key_F3);
      end_dialog(dialog, 1);
    });
    dialog_box(kDialog, frame_, dialog_procedure);
    testing::press_key(edit_, Qt::Key_F3);
  });
  EXPECT_EQ(seen(), (std::vector<Seen>{
                        {"dialog edit", kWmKeyDown, kVkF3}, {"frame command", kWmCommand, 3}, {"frame source", 0, 1}}));
}

TEST_F(Accelerators, OutsideALoopWithATableAndForAGoneWindowKeysStayKeys) {
  testing::press_key(edit_, Qt::Key_F3);
  EXPECT_EQ(seen(), (std::vector<Seen>{{"edit", kWmKeyDown, kVkF3}}));
  const AcceleratorTable table = load_accelerators("TESTACC");
  EXPECT_TRUE(translate_accelerator(frame_, table, kWmKeyDown, kVkF3));
  EXPECT_TRUE(translate_accelerator(frame_, table, kWmChar, 'q'));
  // The number of F3 sent as a character does not match the F3 entry, which wants a key-down.
  EXPECT_FALSE(translate_accelerator(frame_, table, kWmChar, kVkF3));
  EXPECT_FALSE(translate_accelerator(frame_, table, kWmKeyUp, kVkF3));
  EXPECT_FALSE(translate_accelerator(frame_, AcceleratorTable::none, kWmKeyDown, kVkF3));
  destroy_window(frame_);
  EXPECT_FALSE(translate_accelerator(frame_, table, kWmKeyDown, kVkF3));
}

}  // namespace
}  // namespace platform::ui
