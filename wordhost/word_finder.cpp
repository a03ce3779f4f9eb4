/*
 * Finds word boundaries by looking at single characters and their neighbours. The searches in both
 * directions look for word starts, and word_selection_at() builds on them to choose a word and
 * stretch it over its trailing blanks.
 */
#include "wordhost/word_finder.h"

namespace wordhost {
namespace {

bool is_letter_or_digit(const QString& text, int index) {
  return index >= 0 && index < text.size() && text[index].isLetterOrNumber();
}

bool is_joiner(QChar c) { return c == u'-' || c == u'\'' || c == QChar(0x2019) || c == QChar(0x2011); }

bool is_word_start(const QString& text, int index) {
  return is_word_character(text, index) && !is_word_character(text, index - 1);
}

}  // namespace

bool is_word_character(const QString& text, int index) {
  if (index < 0 || index >= text.size()) return false;
  if (text[index].isLetterOrNumber()) return true;
  // A joiner counts only between two letters or digits, so "a-" ends after the a and "a--b" is two
  // words.
  return is_joiner(text[index]) && is_letter_or_digit(text, index - 1) && is_letter_or_digit(text, index + 1);
}

int next_word_start(const QString& text, int position) {
  for (int i = std::max(position + 1, 0); i < text.size(); ++i) {
    if (is_word_start(text, i)) return i;
  }
  return -1;
}

int previous_word_start(const QString& text, int position) {
  for (int i = std::min(position, static_cast<int>(text.size())) - 1; i >= 0; --i) {
    if (is_word_start(text, i)) return i;
  }
  return -1;
}

TextSpan word_selection_at(const QString& text, int position) {
  int start = -1;
  // The second test catches a position right after a word: in "Haus. " position 4 is the full
  // stop, but index 3 belongs to the word.
  if (is_word_character(text, position) || is_word_character(text, position - 1)) {
    start = is_word_start(text, position) ? position : previous_word_start(text, position);
  } else {
    int next = next_word_start(text, position);
    bool same_line = next >= 0 && !text.mid(position, next - position).contains(u'\n');
    start = same_line ? next : previous_word_start(text, position);
    // No word before either: take the next one although it is on a later line.
    if (start < 0) start = next;
  }
  if (start < 0) return {position, position};
  int end = start;
  while (is_word_character(text, end)) ++end;
  while (end < text.size() && (text[end] == u' ' || text[end] == u'\t')) ++end;
  return {start, end};
}

}  // namespace wordhost
