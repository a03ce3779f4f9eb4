// Key input reaches an edit's procedure chain before the edit: three subclass procedures,
// each keeping some keys, see every key in order, and the keys that reach the end of the
// chain still edit the text.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// Each pointer holds the procedure that was in place when its owner was installed. SetUp fills
// them again for each test, and the three procedures pass messages on through them.
WindowProcedure g_before_outer = nullptr;
WindowProcedure g_before_middle = nullptr;
WindowProcedure g_before_inner = nullptr;

// Other messages, such as key releases and painting, pass unlogged, which lets the tests compare
// the whole log.
bool is_key_message(Message message) { return message == kWmKeyDown || message == kWmChar; }

// Keeps F4.
LResult outer(Window window, Message message, WParam word, LParam value) {
  // Logged before the filter below, so a key that is kept still shows up under the procedure that
  // kept it.
  if (is_key_message(message)) seen().push_back({"outer", message, word});
  // Returning without the call ends the way of the key: neither the other two procedures nor the
  // edit see it.
  if (message == kWmKeyDown && word == kVkF4) return 0;
  return call_window_procedure(g_before_outer, window, message, word, value);
}

// Keeps the character 'x' (its key down goes on).
LResult middle(Window window, Message message, WParam word, LParam value) {
  if (is_key_message(message)) seen().push_back({"middle", message, word});
  if (message == kWmChar && word == 'x') return 0;
  return call_window_procedure(g_before_middle, window, message, word, value);
}

// Keeps Home, passes everything else.
LResult inner(Window window, Message message, WParam word, LParam value) {
  if (is_key_message(message)) seen().push_back({"inner", message, word});
  if (message == kWmKeyDown && word == kVkHome) return 0;
  return call_window_procedure(g_before_inner, window, message, word, value);
}

class SubclassChain : public ::testing::Test {
 protected:
  void SetUp() override {
    seen().clear();
    // The class stays registered for the whole process, so from the second test on the
    // registration may fail. Finding its procedure is then enough.
    ASSERT_TRUE(register_window_class("ChainTestFrame", default_window_procedure) ||
                registered_class_procedure("ChainTestFrame") != nullptr);
    parent_ = create_window("ChainTestFrame", "frame", kWsOverlapped, Rect{10, 10, 210, 70}, Window::none, 0);
    ASSERT_NE(parent_, Window::none);
    edit_ = create_window(kEditClass, "", kWsChild | kWsVisible | kWsBorder | kEsAutoHScroll, Rect{5, 5, 185, 25},
                          parent_, 1008);
    ASSERT_NE(edit_, Window::none);
    show_window(parent_, true);
    // The procedure installed last is called first, so the innermost goes in first. Another order
    // would change the sequence the tests expect.
    g_before_inner = set_window_procedure(edit_, make_procedure_instance(inner));
    g_before_middle = set_window_procedure(edit_, make_procedure_instance(middle));
    g_before_outer = set_window_procedure(edit_, make_procedure_instance(outer));
  }
  void TearDown() override {
    destroy_window(parent_);
    testing::pump();
  }
  Window parent_ = Window::none;
  Window edit_ = Window::none;
};

TEST_F(SubclassChain, EachProcedureReturnsThePreviousOneAndTheChainEndsInTheClass) {
  // The installed instance compares equal to the plain function, and so do the saved pointers.
  EXPECT_EQ(window_procedure(edit_), outer);
  EXPECT_EQ(g_before_outer, middle);
  EXPECT_EQ(g_before_middle, inner);
  EXPECT_NE(g_before_inner, nullptr);
}

TEST_F(SubclassChain, KeysArriveInOrderAndThoseReachingTheEditStillEdit) {
  testing::type_text(edit_, "ab");
  testing::press_key(edit_, Qt::Key_F4);
  testing::type_text(edit_, "x");
  testing::press_key(edit_, Qt::Key_Left);
  testing::type_text(edit_, "c");
  testing::press_key(edit_, Qt::Key_Home);
  testing::type_text(edit_, "d");

  auto through_all = [](Message message, WParam word) {
    return std::vector<Seen>{{"outer", message, word}, {"middle", message, word}, {"inner", message, word}};
  };
  std::vector<Seen> expected;
  auto add = [&](const std::vector<Seen>& part) { expected.insert(expected.end(), part.begin(), part.end()); };
  // A key-down message carries the key's code, which is the capital letter even for a small one,
  // while the character message carries what was typed.
  add(through_all(kWmKeyDown, 'A'));
  add(through_all(kWmChar, 'a'));
  add(through_all(kWmKeyDown, 'B'));
  add(through_all(kWmChar, 'b'));
  // F4 stops at the outer procedure and gives no character.
  add({{"outer", kWmKeyDown, kVkF4}});
  add(through_all(kWmKeyDown, 'X'));
  // Only the character is kept by the middle procedure, so the inner one sees the key-down of x
  // but not the x.
  add({{"outer", kWmChar, 'x'}, {"middle", kWmChar, 'x'}});
  add(through_all(kWmKeyDown, kVkLeft));
  add(through_all(kWmKeyDown, 'C'));
  add(through_all(kWmChar, 'c'));
  add(through_all(kWmKeyDown, kVkHome));
  add(through_all(kWmKeyDown, 'D'));
  add(through_all(kWmChar, 'd'));
  EXPECT_EQ(seen(), expected);
  // Home stayed with the inner procedure, so the caret did not move before "d".
  EXPECT_EQ(window_text(edit_), "acdb");
}

TEST_F(SubclassChain, MessagesSentByTheProgramTakeTheSameChain) {
  send_message(edit_, kWmChar, 'x');
  send_message(edit_, kWmChar, 'y');
  send_message(edit_, kWmKeyDown, kVkLeft);
  send_message(edit_, kWmChar, 'z');
  // The x is kept, y is inserted, Left moves before it and z goes in front.
  EXPECT_EQ(window_text(edit_), "zy");
  // The x is logged by two procedures, and y, Left and z by three each, 11 in all. Sent characters
  // bring no key-down with them.
  EXPECT_EQ(seen().size(), 2u + 3u + 3u + 3u);
}

TEST_F(SubclassChain, NonAsciiCharactersArriveAsCp1252) {
  testing::type_text(edit_, "ä€");
  std::vector<WParam> characters;
  for (const Seen& entry : seen()) {
    // The inner procedure is the last before the edit, so its entries give each character once and
    // in the form the edit receives.
    if (entry.who == "inner" && entry.message == kWmChar) characters.push_back(entry.word);
  }
  EXPECT_EQ(characters, (std::vector<WParam>{0xE4, 0x80}));
  EXPECT_EQ(window_text(edit_), "\xE4\x80");
}

}  // namespace
}  // namespace platform::ui
