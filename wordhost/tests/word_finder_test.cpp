#include "wordhost/word_finder.h"

#include <gtest/gtest.h>

#include "support/qstring_printer.h"

namespace wordhost {
namespace {

QString selected(const QString& text, int position) {
  TextSpan span = word_selection_at(text, position);
  return text.mid(span.start, span.end - span.start);
}

TEST(WordFinder, WordsKeepInnerHyphensAndLeaveQuotesAndPunctuationOut) {
  const QString text = QString::fromUtf8("Die „E-Mail-Adresse“ ist – wie gesagt – falsch, don't.");
  EXPECT_EQ(selected(text, 0), QStringLiteral("Die "));
  EXPECT_EQ(selected(text, 4), QStringLiteral("E-Mail-Adresse"));  // on the opening quote
  EXPECT_EQ(selected(text, 8), QStringLiteral("E-Mail-Adresse"));
  EXPECT_EQ(next_word_start(text, 0), 5);
  EXPECT_EQ(next_word_start(text, 5), 21);
  EXPECT_EQ(previous_word_start(text, 21), 5);
  EXPECT_EQ(selected(text, static_cast<int>(text.indexOf("don"))), QStringLiteral("don't"));
  EXPECT_EQ(next_word_start(text, static_cast<int>(text.indexOf("don"))), -1);
  EXPECT_EQ(previous_word_start(text, 0), -1);
}

TEST(WordFinder, SelectionAtTheEdgesAndBetweenLines) {
  struct Case {
    const char* text;
    int position;
    const char* expected;
  } cases[] = {
      {"  Haus", 0, "Haus"},         // before the first word: the next word
      {"Haus. \nBaum", 4, "Haus"},   // right after a word: that word
      {"Haus. \nBaum", 6, "Haus"},   // at a line end: the word before
      {"Haus  Baum", 5, "Baum"},     // between words on a line: the next word
      {"Haus\tBaum", 1, "Haus\t"},   // with its trailing blanks
      {"Haus. \nBaum", 11, "Baum"},  // at the very end: the last word
      {"...", 1, ""},                // no word at all
      {"", 0, ""},
      {"a-", 0, "a"},  // a trailing hyphen joins nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selected(QString::fromUtf8(c.text), c.position), QString::fromUtf8(c.expected)) << c.text;
  }
}

}  // namespace
}  // namespace wordhost
