// The add-in's host calls byte for byte against the recording test host: setting up in the
// host (the built libparlino.so, loaded as a host loads it), reading the document word,
// inserting, and showing the translation list.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "parlino/host/host_requests.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/document_word.h"
#include "parlino/ui/translation_list.h"
#include "parlino/ui/window_settings.h"
#include "platform/kernel/byte_order.h"
#include "platform/kernel/host_call_abi.h"
#include "platform/kernel/testing/recording_message_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"
#include "testing/recording_host.h"
#include "testing/temp_dir.h"

namespace parlino::ui {
namespace {

using parlino::testing::RecordedHostCall;
using parlino::testing::RecordingHost;
using parlino::testing::ScriptedAnswer;

// A call as the host sees it: the command, the dialog options, whether a return operand was
// passed, and each operand as (flags, field id, value: a short or a string).
struct Operand {
  std::uint16_t flags;
  std::uint16_t field;
  // Short and String each set one of value and text and leave the other empty; ExpectCalls
  // compares only what is set.
  std::optional<std::int16_t> value;
  std::optional<std::string> text;
  std::uint16_t bufferSize = 0;
};
struct Call {
  std::uint16_t command;
  std::uint16_t options;
  bool result;
  std::vector<Operand> operands;
};

// A field id adds 0x20 to the flags: Short(12) has flags 0x01 and field 0, Short(1, 584) has flags
// 0x21 and field 584.
Operand Short(std::int16_t value, std::uint16_t field = 0) {
  return {static_cast<std::uint16_t>(field == 0 ? 0x01 : 0x21), field, value, std::nullopt};
}
// The buffer size is compared in every operand, so a string expected without one must carry 0
// there.
Operand String(std::string text, std::uint16_t field = 0, std::uint16_t bufferSize = 0) {
  return {static_cast<std::uint16_t>(field == 0 ? 0x04 : 0x24), field, std::nullopt, std::move(text), bufferSize};
}

// Compares the calls in order and in full. The fatal checks on the counts come before the indexing
// they protect. They leave only this function, so the calling test goes on after a mismatch.
void ExpectCalls(const std::vector<RecordedHostCall>& recorded, const std::vector<Call>& expected) {
  ASSERT_EQ(recorded.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i) + ": " + std::to_string(expected[i].command));
    const RecordedHostCall& call = recorded[i];
    EXPECT_EQ(call.command, expected[i].command);
    EXPECT_EQ(call.dialog_options, expected[i].options);
    EXPECT_EQ(call.result_passed, expected[i].result);
    ASSERT_EQ(call.operand_count, expected[i].operands.size());
    ASSERT_EQ(call.operands.size(), call.operand_count * platform::kHostOperandSize);
    for (std::size_t n = 0; n < expected[i].operands.size(); ++n) {
      SCOPED_TRACE("operand " + std::to_string(n));
      const Operand& want = expected[i].operands[n];
      // Operands lie one after another at a fixed size, each with its value from byte 0, the
      // buffer size at 8, the flags at 10 and the field id at 12, all little-endian.
      const std::uint8_t* bytes = call.operands.data() + n * platform::kHostOperandSize;
      EXPECT_EQ(platform::load_le16(bytes + 8), want.bufferSize);
      EXPECT_EQ(platform::load_le16(bytes + 10), want.flags);
      EXPECT_EQ(platform::load_le16(bytes + 12), want.field);
      if (want.value) {
        EXPECT_EQ(static_cast<std::int16_t>(platform::load_le16(bytes)), *want.value);
        // A short fills two of the eight bytes before the buffer size; the other six must be zero.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes + 2, bytes + 8), std::vector<std::uint8_t>(6, 0));
      }
      if (want.text) {
        EXPECT_EQ(call.strings[n].value_or("<none>"), *want.text);
      }
    }
  }
}

// Value answers with result 0 and a short for the return operand; Text answers with a string and
// can carry a result other than 0.
ScriptedAnswer Value(std::int16_t value) { return {0, value, std::nullopt, {}}; }
ScriptedAnswer Text(std::string text, std::int16_t result = 0) { return {result, std::nullopt, std::move(text), {}}; }

class HostCalls : public ::testing::Test {
 protected:
  // windows_ is constructed before this body runs, so its path exists, and the destructor's body
  // clears the variable before the directory goes. Setting it here also puts it ahead of the SetUp
  // of AddinLibrary, which loads the library.
  HostCalls() { setenv("PARLINO_WINDIR", windows_.path().c_str(), 1); }
  ~HostCalls() override { unsetenv("PARLINO_WINDIR"); }
  parlino::testing::TempDir windows_;
  RecordingHost host_;
};

TEST_F(HostCalls, ReadingTheSelectionAsThePersonMadeIt) {
  // What follows the word is stripped: "house. " comes back as "house".
  host_.script(kCmdSelectedText, Text("house. "));
  host_.script(kCmdInsertionPoint, Value(20));
  std::string word;
  EXPECT_EQ(ReadDocumentWord(word, kNoMove), 0);
  EXPECT_EQ(word, "house");
  ExpectCalls(host_.calls(), {
                                 {32950, 0, true, {Short(12)}},
                                 {32789, 0, true, {}},
                                 {33135, 0, true, {}},
                             });
  // Call 1 is the text read. Its return operand must offer 40 bytes and be flagged as a string.
  const RecordedHostCall& read = host_.calls()[1];
  EXPECT_EQ(platform::load_le16(read.result_operand.data() + 8), 40);  // the buffer's size
  EXPECT_EQ(platform::load_le16(read.result_operand.data() + 10), 0x04);
}

TEST_F(HostCalls, MovingLeftWhenTheHostAnswersMinusOneTakesThreeSteps) {
  // With -1 as the answer to both calls the read goes on: option, move, then 33046 to select the
  // word, and only then the text.
  host_.script(kCmdMoveOption, Value(-1));
  host_.script(kCmdMoveLeft, Value(-1));
  host_.script(kCmdSelectedText, Text("big "));
  host_.script(kCmdInsertionPoint, Value(15));
  std::string word;
  EXPECT_EQ(ReadDocumentWord(word, kCmdMoveLeft), 0);
  EXPECT_EQ(word, "big");
  ExpectCalls(host_.calls(), {
                                 {32950, 0, true, {Short(12)}},
                                 {0xC002, 0, true, {Short(3), Short(0)}},
                                 {33046, 0, false, {}},
                                 {32789, 0, true, {}},
                                 {33135, 0, true, {}},
                             });
}

TEST_F(HostCalls, AReadThatFindsOneLetterSelectsTheWordWithoutAMoveFirst) {
  // Answers for one command are used in the order they are scripted. "a " leaves one letter after
  // stripping, which starts a second round at 33046; the option is not set again and no move is
  // made.
  host_.script(kCmdSelectedText, Text("a "));
  host_.script(kCmdInsertionPoint, Value(13));
  host_.script(kCmdSelectedText, Text("big "));
  host_.script(kCmdInsertionPoint, Value(15));
  std::string word;
  EXPECT_EQ(ReadDocumentWord(word, kNoMove), 0);
  EXPECT_EQ(word, "big");
  ExpectCalls(host_.calls(), {
                                 {32950, 0, true, {Short(12)}},
                                 {32789, 0, true, {}},
                                 {33135, 0, true, {}},
                                 {33046, 0, false, {}},
                                 {32789, 0, true, {}},
                                 {33135, 0, true, {}},
                             });
}

TEST_F(HostCalls, ASelectionLongerThanFortyCharactersIsReportedAndLeavesNoWord) {
  // The text call itself fails, so the insertion point is not asked for and two calls remain, the
  // option and the text. Emptying the word keeps the caller from taking the old one for a result.
  host_.script(kCmdSelectedText, Text("", kSelectionTooLong));
  std::string word = "stale";
  EXPECT_EQ(ReadDocumentWord(word, kNoMove), kSelectionTooLong);
  EXPECT_EQ(word, "");
  EXPECT_EQ(host_.calls().size(), 2u);
}

TEST_F(HostCalls, ARefusedMoveEmptiesTheWord) {
  // A move answered with 0 ends the read before any select or text call. The result is 0 as after
  // a success, so the empty word is what tells the caller that nothing was read.
  host_.script(kCmdMoveRight, Value(0));
  std::string word = "stale";
  EXPECT_EQ(ReadDocumentWord(word, kCmdMoveRight), 0);
  EXPECT_EQ(word, "");
  ExpectCalls(host_.calls(), {{32950, 0, true, {Short(12)}}, {0xC003, 0, true, {Short(1), Short(0)}}});
}

TEST_F(HostCalls, InsertingAndPasting) {
  InsertText("Haus");
  PasteClipboard();
  ExpectCalls(host_.calls(), {{32786, 0, false, {String("Haus")}}, {110, 0, false, {}}});
}

TEST_F(HostCalls, ShowingTheTranslationListInSixSteps) {
  // The path written here must reach the host unchanged, in field 1 with a buffer size of 260.
  ui::WriteTranslateFile("C:\\DICT\\tralate.txt");
  ShowTranslationList(settings::UiLanguage::english, platform::ui::Window::none);
  ExpectCalls(host_.calls(), {
                                 {301, 0, false, {}},
                                 {164, 2, false, {String("C:\\DICT\\tralate.txt", 1, 260), Short(0, 329)}},
                                 {237, 0, false, {}},
                                 {127, 2, false, {Short(28, 203)}},
                                 {199, 2, false, {Short(1, 584)}},
                                 {32892, 0, false, {String("Zudid Iduvidez")}},
                             });
}

TEST_F(HostCalls, WithoutATranslationListTheUserIsToldAndTheHostIsNotCalled) {
  // No translation file has been written for this test, so the notice comes up and the host's
  // record stays empty.
  std::string shown;
  platform::ui::testing::when_dialog_runs([&shown](platform::ui::Window notice) {
    shown = platform::ui::window_text(platform::ui::dialog_item(notice, 1017));
  });
  ShowTranslationList(settings::UiLanguage::english, platform::ui::Window::none);
  EXPECT_EQ(shown, "Could not find the translation file!");
  EXPECT_TRUE(host_.calls().empty());
}

// The built add-in, loaded as the host loads it; WDCOMMANDDISPATCH binds to this program.
class AddinLibrary : public HostCalls {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the functions while loading, so a missing symbol fails here with the text
    // of dlerror and not in the middle of a test.
    library_ = dlopen(PARLINO_STARTUP_DIR "/libparlino.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    autoOpen_ = reinterpret_cast<platform::AddinAutoOpen>(dlsym(library_, "WDAUTOOPEN"));
    ASSERT_NE(autoOpen_, nullptr);
  }
  // Runs even after a failed SetUp, hence the null check. autoOpen_ points into the library and
  // must not be called after this.
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
  }
  void* library_ = nullptr;
  platform::AddinAutoOpen autoOpen_ = nullptr;
};

// Builds the part of the sequence that both languages share: main window, five registrations, a
// text query, two menu items and the toolbar. id is the number passed to WDAUTOOPEN, which has to
// come back in each registration and menu item.
std::vector<Call> RegistrationsAndItems(std::int16_t id, const char* menu, const char* first, const char* second) {
  std::vector<Call> calls = {{33249, 0, true, {}}};
  for (const char* name :
       {"DictionaryEnglish", "DictionaryGerman", "MorvenhalWerbung", "InstallButtonEngland", "InstallButtonGermany"}) {
    calls.push_back({33142, 0, false, {Short(id), String(name)}});
  }
  // The answer to this call decides the language: the tests script "Endnotes" and expect the menu
  // Tools, or "Endnoten" and expect Extras.
  calls.push_back({33088, 0, true, {Short(2), Short(3)}});
  const auto item = [&](const char* command, const char* text, std::int16_t position) {
    return Call{433,
                2,
                false,
                {Short(id, 3), String(menu, 7), String(command, 1), String(text, 8), Short(position, 43), Short(0, 684),
                 Short(1, 328), Short(1, 152)}};
  };
  calls.push_back(item("DictionaryEnglish", first, 1));
  calls.push_back(item("DictionaryGerman", second, 2));
  calls.push_back({586, 2, false, {String("Parlino", 1), Short(0, 3)}});
  return calls;
}

TEST_F(AddinLibrary, SettingUpInAnEnglishHost) {
  host_.script(33249, Value(5));
  host_.script(33088, Text("Endnotes"));
  EXPECT_EQ(autoOpen_(7), 1);
  std::vector<Call> expected =
      RegistrationsAndItems(7, "Tools", "Dictionary &English/German", "Dictionary &German/English");
  const char* commands[] = {"DictionaryEnglish", "DictionaryGerman", "MorvenhalWerbung"};
  const char* texts[] = {"E", "D", "R"};
  // Each button gets its face before the next one is added, so the calls run add 1, face 1, add 2,
  // face 2 and so on. position counts from 1, the arrays from 0.
  for (std::int16_t position = 1; position <= 3; ++position) {
    expected.push_back({33141,
                        0,
                        false,
                        {String("Parlino"), Short(position), Short(1), String(commands[position - 1]),
                         String(texts[position - 1]), Short(0)}});
    expected.push_back({33169, 0, false, {String("Parlino"), Short(position), Short(0)}});
  }
  ExpectCalls(host_.calls(), expected);
}

TEST_F(AddinLibrary, AToolbarThatExistsEndsTheSetUpWithOneAndNoButtons) {
  host_.script(33088, Text("Endnoten"));
  // Result 24 from the toolbar call ends the set-up with 1, while the 9 scripted in the failure
  // test below gives 0 and a message box.
  host_.script(586, {24, std::nullopt, std::nullopt, {}});
  EXPECT_EQ(autoOpen_(3), 1);
  ExpectCalls(host_.calls(),
              RegistrationsAndItems(3, "Extras", "W\xF6rterbuch &Englisch/Deutsch", "W\xF6rterbuch &Deutsch/Englisch"));
}

TEST_F(AddinLibrary, FailedSetUpCallsShowTheSystemBoxWithTheirNumbers) {
  struct Case {
    const char* name;
    std::uint16_t command;
    int skip;  // answers of 0 before the failing one
    std::int16_t result;
    std::int16_t expected;
    const char* caption;
  } cases[] = {
      {"main window", 33249, 0, 7, 1, "Interner Fehler(wdGetHwnd)!"},
      {"registration", 33142, 1, 513, 0, "Interner Fehler(CAPIRegister)!"},
      {"toolbar", 586, 0, 9, 0, "Interner Fehler(CAPIAddToolbar)!"},
      {"button", 33141, 1, 11, 0, "Interner Fehler(CAPIAddButton)!"},
      {"face", 33169, 2, 12, 1, "Interner Fehler(wdPasteButtonImage)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own host and box recorder, so no scripted answer or shown box carries
    // over. use is declared after boxes and is therefore destroyed before it.
    RecordingHost host;
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxBackend use(boxes);
    // A skip of 1 makes the second registration or button fail, a skip of 2 the third button's
    // face.
    for (int i = 0; i < c.skip; ++i) host.script(c.command, {0, std::nullopt, std::nullopt, {}});
    host.script(c.command, {c.result, std::nullopt, std::nullopt, {}});
    // A failure of the main window call or of a button face is reported but still ends with 1; the
    // other three end with 0.
    EXPECT_EQ(autoOpen_(3), c.expected);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, c.caption);
    EXPECT_EQ(boxes.shown[0].text, std::to_string(c.result));
  }
}

}  // namespace
}  // namespace parlino::ui
