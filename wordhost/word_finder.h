// Words of a document as the host's commands see them: runs of letters and digits, joined
// by a hyphen or apostrophe between two of them ("E-Mail-Adresse", "don't"); punctuation and
// quotes of any language are not part of a word. A word's span reaches from its start to the
// start of the next word (or the end of the text), as a word selection does.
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
// The word whose span holds position, else the first word after it, with its trailing span;
// empty at position when the text has no word there or later.
TextSpan word_selection_at(const QString& text, int position);

}  // namespace wordhost
