// The document operations behind the host commands, driven as the add-in reads the word at the
// insertion point: select the word, read the selection, read the position, move by words or
// lines with the add-in's step counts, and trim what was read.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <array>
#include <cstring>

#include "support/host_fixture.h"
#include "wordhost/document_window.h"
#include "wordhost/host_error.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

using parlino::HostCallBlock;

std::int16_t short_call(std::uint16_t command, std::initializer_list<std::int16_t> args) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  for (std::int16_t arg : args) parlino::AddShortArg(block, arg);
  std::int16_t error = parlino::DispatchHostCall(block, command, 0, true);
  EXPECT_EQ(error, 0) << command;
  return block.result().short_value();
}

// The add-in's trimming: letters and "()[]ÄÖÜäöüß*?" stay, other characters at either end go.
std::string trim_word(const std::string& text) {
  auto keep = [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) ||
           std::strchr("()[]\xC4\xD6\xDC\xE4\xF6\xFC\xDF*?", c) != nullptr;
  };
  std::size_t first = 0;
  while (first < text.size() && !keep(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && !keep(text[last - 1])) --last;
  return text.substr(first, last - first);
}

void select_word() {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostNoResult);
  EXPECT_EQ(parlino::DispatchHostCall(block, 33046, 0, false), 0);
}

// The add-in's reading of the document word with one of the moves or none (0): the error of
// the selection read (5025) or 0, and the word.
std::pair<std::int16_t, std::string> read_document_word(std::uint16_t move) {
  int steps = move == 0xC002 ? 2 : 1;
  if (short_call(32950, {12}) == -1 && move != 0xC008 && move != 0xC009) steps = move == 0xC002 ? 3 : 2;
  std::int16_t previous = -1;
  bool do_move = move != 0;
  for (int round = 0; round < 1000; ++round) {
    if (do_move && short_call(move, {static_cast<std::int16_t>(steps), 0}) != -1) return {0, ""};
    select_word();
    HostCallBlock block;
    std::array<char, 41> buffer{};
    parlino::BeginHostCall(block, platform::kHostString, buffer.data(), 40);
    if (std::int16_t error = parlino::DispatchHostCall(block, 32789, 0, true)) return {error, ""};
    std::string word = trim_word(buffer.data());
    std::int16_t position = short_call(33135, {});
    if (position == previous) return {0, word};
    previous = position;
    if (!word.empty() && (move != 0 || word.size() > 1)) return {0, word};
    do_move = move != 0;
    if (move == 0) move = 0xC003;
  }
  return {-1, "endless"};
}

class DocumentWords : public ::testing::Test {
 protected:
  DocumentWords() {
    document_ = host_.window().workspace().add_document();
    document_->setPlainText(
        QString::fromUtf8("Sehr geehrte Frau Müller,\n"
                          "die „E-Mail-Adresse“ (neu!) steht unten.\n"
                          "\n"
                          "Grüße aus dem Haus"));
  }
  void put_cursor(int position) {
    QTextCursor cursor = document_->textCursor();
    cursor.setPosition(position);
    document_->setTextCursor(cursor);
  }
  int at(const char* utf8) { return static_cast<int>(document_->toPlainText().indexOf(QString::fromUtf8(utf8))); }
  testing::HostFixture host_;
  DocumentWindow* document_;
};

TEST_F(DocumentWords, TheWordAtTheInsertionPointAfterEachMove) {
  struct Case {
    const char* name;
    int position;
    std::uint16_t move;
    const char* expected;  // cp1252
  } cases[] = {
      {"read at the start", 0, 0, "Sehr"},
      {"read in a word", at("hrte"), 0, "geehrte"},
      {"read on a comma", at(",\ndie"), 0, "M\xFCller"},
      {"read before a quote", at("„E"), 0, "E-Mail-Adresse"},
      {"read one letter", at("(neu"), 0, "neu"},
      {"read on an empty line", at("\n\nGr") + 1, 0, "unten"},
      {"read at the end", static_cast<int>(document_->toPlainText().size()), 0, "Haus"},
      {"right from the start", 0, 0xC003, "geehrte"},
      {"right across a line end", at("Müller"), 0xC003, "die"},
      {"right across punctuation", at("Adresse"), 0xC003, "neu"},
      {"right from the last word", at("Haus"), 0xC003, ""},
      {"left in a word", at("ller"), 0xC002, "Frau"},
      {"left from a line start", at("die"), 0xC002, "M\xFCller"},
      {"left from the first word", 2, 0xC002, "Sehr"},
      {"down from the first line", 5, 0xC009, "E-Mail-Adresse"},
      {"down from the last line", at("aus dem"), 0xC009, ""},
      {"up from the last line", at("aus dem"), 0xC008, "unten"},
      {"up from the first line", 3, 0xC008, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_cursor(c.position);
    select_word();  // as the lookup before this one left it
    auto [error, word] = read_document_word(c.move);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(word, c.expected);
  }
}

TEST_F(DocumentWords, ASelectionOver40BytesIsRefusedWith5025AndOneOf40Fits) {
  for (auto [length, expected] : {std::pair{41, kSelectionTooLong}, std::pair{38, kHostOk}, std::pair{40, kHostOk}}) {
    QTextCursor cursor = document_->textCursor();
    cursor.setPosition(at("die „"));  // a line of 40 characters, then its line end (CR LF)
    cursor.setPosition(at("die „") + length, QTextCursor::KeepAnchor);
    document_->setTextCursor(cursor);
    std::array<char, 41> buffer{};
    buffer[40] = 'X';
    HostCallBlock block;
    parlino::BeginHostCall(block, platform::kHostString, buffer.data(), 40);
    EXPECT_EQ(parlino::DispatchHostCall(block, 32789, 0, true), expected);
    EXPECT_EQ(buffer[40], 'X');  // the host writes nothing past the buffer it was given
  }
}

TEST_F(DocumentWords, InsertedTextGoesToTheSelectionAsUnicode) {
  put_cursor(at("Haus"));
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArg(block, "sch\xF6nen ");
  EXPECT_EQ(parlino::DispatchHostCall(block, 32786, 0, false), 0);
  EXPECT_TRUE(document_->toPlainText().endsWith(QString::fromUtf8("dem schönen Haus")));
}

// A word selected with its trailing blank and replaced by a word keeps the blank, by insertion
// and by pasting; text that brings its own blank, a selection without one, or one of blanks
// alone keeps nothing.
TEST_F(DocumentWords, AReplacedWordKeepsTheBlankItsSelectionTook) {
  struct Case {
    const char* name;
    bool paste;
    const char* selected;  // what is selected from "aus "
    const char* text;      // cp1252
    const char* expected;
  } cases[] = {
      {"insert over a word selection", false, "aus ", "von", "Grüße von dem Haus"},
      {"paste over a word selection", true, "aus ", "von", "Grüße von dem Haus"},
      {"insert bringing its own blank", false, "aus ", "von ", "Grüße von dem Haus"},
      {"insert over the word alone", false, "aus", "von", "Grüße von dem Haus"},
      {"insert over a blank alone", false, " ", "x", "Grüßexaus dem Haus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString original = document_->toPlainText();
    const int start = c.selected[0] == ' ' ? at(" aus") : at("aus ");
    QTextCursor cursor = document_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(std::strlen(c.selected)), QTextCursor::KeepAnchor);
    document_->setTextCursor(cursor);
    HostCallBlock block;
    if (c.paste) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(c.text));
      parlino::BeginHostCall(block, platform::kHostNoResult);
      EXPECT_EQ(parlino::DispatchHostCall(block, 110, 0, false), 0);
    } else {
      parlino::BeginHostCall(block, platform::kHostShort);
      parlino::AddStringArg(block, c.text);
      EXPECT_EQ(parlino::DispatchHostCall(block, 32786, 0, false), 0);
    }
    EXPECT_TRUE(document_->toPlainText().endsWith(QString::fromUtf8(c.expected)))
        << document_->toPlainText().toStdString();
    document_->setPlainText(original);
  }
}

}  // namespace
}  // namespace wordhost
