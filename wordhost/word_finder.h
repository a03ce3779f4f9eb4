// Words of a document as the host's commands see them: runs of letters and digits, joined
// by a hyphen or apostrophe between two of them ("E-Mail-Adresse", "don't"); punctuation and
// quotes of any language are not part of a word. Selecting a word takes its trailing blanks.
#pragma once

#include <QString>

namespace wordhost {

struct TextSpan {
  int start = 0;
  int end = 0;
  bool empty() const { return start == end; }
};

bool is_word_character(const QString& text, int index);
// The start of the first word after position, or -1.
int next_word_start(const QString& text, int position);
// The start of the last word before position, or -1.
int previous_word_start(const QString& text, int position);
// The word at position, or ending there; between words the next word when it is on the same
// line, else the word before; with its trailing blanks. Empty at position when the text has
// no word.
TextSpan word_selection_at(const QString& text, int position);

}  // namespace wordhost
