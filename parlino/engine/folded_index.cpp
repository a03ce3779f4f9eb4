#include "parlino/engine/folded_index.h"

#include <algorithm>
#include <array>

#include "molbawin/include/molbawin.h"
#include "platform/kernel/cp1252.h"

namespace parlino::engine {
namespace {

// Read-only (deny none) and permanent: the command line never writes it.
constexpr std::uint16_t kReadOnlyPermanent = 0x0008 | 0x0002;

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

std::string Padded(std::string_view text, std::size_t length) {
  std::string padded(text.substr(0, std::min(text.size(), length)));
  padded.resize(length, ' ');
  return padded;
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
    const bool kept = IsLetter(byte) || (byte >= '0' && byte <= '9');
    if (byte == ' ' || byte == '\t') {
      space = true;
    } else if (kept) {
      if (space && !folded.empty()) folded += ' ';
      space = false;
      folded += static_cast<char>(platform::ansi_lower(byte));
    }
  }
  return folded;
}

std::string FoldedIndexKey(std::string_view folded, std::string_view keyForm) {
  return Padded(folded, kFoldedFormLength) + Padded(keyForm, kKeywordKeyLength);
}

FoldedIndexReader::~FoldedIndexReader() {
  if (open_) LOCCLSFIL(kFoldedIndexFile, 0);
}

bool FoldedIndexReader::Open(const std::string& path) {
  open_ = LOCOPNFIL(kFoldedIndexFile, path.c_str(), kReadOnlyPermanent) == 0;
  return open_;
}

std::vector<std::string> FoldedIndexReader::KeysFoldingLike(std::string_view typed) const {
  std::vector<std::string> keys;
  const std::string folded = FoldedForm(typed);
  if (!open_ || folded.empty() || folded.size() > kFoldedFormLength) return keys;
  // Every key form starts above the space, so the folded form followed by spaces only
  // stands below each key of that folded form.
  const std::string start = FoldedIndexKey(folded, "");
  const std::string prefix = start.substr(0, kFoldedFormLength);
  std::array<char, kFoldedFormLength + kKeywordKeyLength> found{};
  for (std::uint32_t record = LOCGTEKEY(kFoldedIndexFile, start.data(), found.data());
       record != 0 && std::string_view(found.data(), kFoldedFormLength) == prefix;
       record = LOCNXTKEY(kFoldedIndexFile, found.data())) {
    std::string_view key(found.data() + kFoldedFormLength, kKeywordKeyLength);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    keys.emplace_back(key);
  }
  return keys;
}

}  // namespace parlino::engine
