/*
 * Reduces a keyword to lower-case letters, digits and single spaces, and joins that form with the
 * key form into one fixed-width index key.
 */
#include "parlino/dataset/folded_form.h"

#include "parlino/dataset/key_form.h"
#include "platform/kernel/cp1252.h"

namespace parlino::dataset {

std::string_view FoldedIndexNameOf(Direction direction) {
  return direction == Direction::englishGerman ? "\\engdeu.fdx" : "\\deueng.fdx";
}

std::string FoldedForm(std::string_view keyword) {
  std::string folded;
  folded.reserve(keyword.size());
  bool space = false;
  for (const char c : keyword) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte == '\t') {
      space = true;
    } else if (platform::is_ansi_letter(byte) || (byte >= '0' && byte <= '9')) {
      // A space is written only once a kept character follows, which trims both ends and merges
      // runs even across dropped characters: "a - b" becomes "a b".
      if (space && !folded.empty()) folded += ' ';
      space = false;
      folded += static_cast<char>(platform::ansi_lower(byte));
    }
  }
  return folded;
}

std::string FoldedIndexKey(std::string_view folded, std::string_view keyForm) {
  // Both parts are padded, so the key form starts at byte 50 in each key and keeps keywords with
  // equal folded forms apart.
  return PadKey(folded, kFoldedFormLength) + PadKey(keyForm, kFoldedKeywordLength);
}

}  // namespace parlino::dataset
