#include "parlino/dataset/folded_form.h"

#include "parlino/dataset/key_form.h"
#include "platform/kernel/cp1252.h"

namespace parlino::dataset {
namespace {

// The cp1252 letters besides ASCII: ƒ Š Œ Ž š œ ž Ÿ ª µ º and À to ÿ without × and ÷.
bool IsLetter(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) return true;
  switch (byte) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
  }
}

}  // namespace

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
    } else if (IsLetter(byte) || (byte >= '0' && byte <= '9')) {
      if (space && !folded.empty()) folded += ' ';
      space = false;
      folded += static_cast<char>(platform::ansi_lower(byte));
    }
  }
  return folded;
}

std::string FoldedIndexKey(std::string_view folded, std::string_view keyForm) {
  return PadKey(folded, kFoldedFormLength) + PadKey(keyForm, kKeywordKeyLength);
}

}  // namespace parlino::dataset
