// The host commands an add-in sends through WDCOMMANDDISPATCH, answered by a headless Writer:
// the call blocks as the add-in builds them, cp1252 at the boundary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "parlino/host/host_call_block.h"
#include "support/headless_writer.h"
#include "wordhost/host_commands.h"
#include "wordhost/host_shell.h"
#include "wordhost/proofing_tools.h"
#include "wordhost/writer/writer_documents.h"

namespace wordhost::writer {
namespace {

using parlino::HostCallBlock;
using ::testing::HasSubstr;

// Writer's own menus and toolbars are not the shell's business in these calls.
class NoShell : public HostShell {
 public:
  // The shell methods answer with zero, an empty text or kUnknownCommand, so HostCommands can be
  // built without touching a window.
  std::int16_t main_window_handle() const override { return 0; }
  HostError register_command(std::int16_t, const std::string&) override { return kUnknownCommand; }
  QString own_menu_item_text(int, int) const override { return {}; }
  HostError add_menu_item(std::int16_t, const QString&, const QString&, const QString&, int) override {
    return kUnknownCommand;
  }
  HostError add_toolbar(const QString&) override { return kUnknownCommand; }
  HostError add_button(const QString&, int, const QString&, const QString&) override { return kUnknownCommand; }
  HostError paste_button_face(const QString&, int) override { return kUnknownCommand; }
  void report_unreadable_file(const QString&) override {}
};

// Sends the arguments in the order given and returns the short from the block's result. A dispatch
// error fails the test with the command number but does not stop it, so the returned value is then
// of no use.
std::int16_t short_call(std::uint16_t command, std::initializer_list<std::int16_t> args) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  for (std::int16_t arg : args) parlino::AddShortArg(block, arg);
  EXPECT_EQ(parlino::DispatchHostCall(block, command, 0, true), 0) << command;
  return block.result().short_value();
}

// For commands without a result; what comes back is the dispatch error, zero on success.
std::int16_t no_result_call(std::uint16_t command) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostNoResult);
  return parlino::DispatchHostCall(block, command, 0, false);
}

// 32789 into the add-in's 40-byte buffer: the error and the text.
std::pair<std::int16_t, std::string> selection() {
  HostCallBlock block;
  // One byte more than the 40 announced to the call. It stays zero, so the text is terminated even
  // when all 40 are filled.
  std::array<char, 41> buffer{};
  parlino::BeginHostCall(block, platform::kHostString, buffer.data(), 40);
  const std::int16_t error = parlino::DispatchHostCall(block, 32789, 0, true);
  return {error, buffer.data()};
}

// Takes raw cp1252 bytes, as an add-in would pass them, and returns the dispatch error, not the
// short result.
std::int16_t insert(const char* cp1252) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArg(block, cp1252);
  return parlino::DispatchHostCall(block, 32786, 0, false);
}

std::int16_t open(std::string path) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostNoResult);
  // The field has a fixed width of 260 bytes, so the path is padded with zeros; taking it by value
  // leaves the caller's string alone.
  path.resize(260);
  parlino::AddStringField(block, path.data(), 1, 1, 260);
  return parlino::DispatchHostCall(block, 80, 2, false);
}

class WriterDispatch : public ::testing::Test {
 protected:
  // The document is made while the session is still held here; moving it into WriterDocuments
  // leaves the local pointer empty, and later uses go through documents_->session(). The commands
  // must be installed before a test dispatches anything.
  void SetUp() override {
    auto session = writer_.open();
    path_ = writer_.dir().file("house.odt");
    testing::make_document(*session, path_, "I would like a big house.");
    documents_ = std::make_unique<WriterDocuments>(std::move(session), true);
    commands_ = std::make_unique<HostCommands>(*documents_, shell_, proofing_);
    commands_->install();
  }
  void TearDown() override { commands_->uninstall(); }

  // Declared first and so destroyed last: the commands go before the documents they were built on,
  // and the session ends before its temporary directory does.
  testing::HeadlessWriter writer_;
  std::string path_;
  NoShell shell_;
  ProofingTools proofing_{ProofingPaths{}};
  std::unique_ptr<WriterDocuments> documents_;
  std::unique_ptr<HostCommands> commands_;
};

TEST_F(WriterDispatch, ReadTheWordMoveAndInsertAsTheAddinDoes) {
  EXPECT_EQ(short_call(32830, {}), 0);
  ASSERT_EQ(open(path_), 0);
  EXPECT_NE(short_call(32830, {}), 0);

  // Five words right from the start pass "would", "like", "a" and "big" and stop at "house"; -1 is
  // the host's true. Command 33046 then selects the word at the cursor.
  EXPECT_EQ(short_call(0xC003, {5, 0}), -1);
  const std::int16_t position = short_call(33135, {});
  ASSERT_EQ(no_result_call(33046), 0);
  EXPECT_EQ(selection(), std::make_pair(std::int16_t{0}, std::string("house")));
  // With "house" selected, the first step left goes to its start and the second to the start of
  // "big".
  EXPECT_EQ(short_call(0xC002, {2, 0}), -1);
  EXPECT_NE(short_call(33135, {}), position);
  ASSERT_EQ(no_result_call(33046), 0);
  EXPECT_EQ(selection().second, "big");

  // "Gebäude" in cp1252 replaces the selection; "\x81" is a phonetic code (ə).
  ASSERT_EQ(insert("Geb\xE4ude \x81"), 0);
  const auto document = testing::find_document(documents_->session(), path_);
  ASSERT_TRUE(document.is());
  // Without the store the file would still hold the original sentence.
  testing::store(document);
  EXPECT_THAT(testing::odt_content(path_), HasSubstr("I would like a Gebäude ə house."));
}

TEST_F(WriterDispatch, ASelectionOverFortyBytesIsRefused) {
  ASSERT_EQ(open(path_), 0);
  // The sentence is 25 characters long and fits the 40-byte buffer.
  documents_->select_all();
  EXPECT_EQ(selection(), std::make_pair(std::int16_t{0}, std::string("I would like a big house.")));
  // Replaces the whole selection with 43 characters, three more than the buffer takes. The insert
  // drops the selection, hence the second select_all.
  ASSERT_EQ(insert("A sentence that is longer than forty bytes."), 0);
  documents_->select_all();
  EXPECT_EQ(selection().first, kSelectionTooLong);
}

TEST_F(WriterDispatch, AnUnreadableDocumentIsAnError) {
  // The path lies in the test's own directory, where no such file was written, and the failure has
  // to come back through the dispatch as the host's error code.
  EXPECT_EQ(open(writer_.dir().file("missing.odt")), kFileNotReadable);
}

}  // namespace
}  // namespace wordhost::writer
