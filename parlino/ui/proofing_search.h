// The proofing tools' searches of the lookup window: the host's thesaurus ("S"), spelling
// suggestions ("R"), wildcard matches ("W") and anagrams ("A") for a word, shown in the
// result dialog with every answer that is a keyword of the open dictionary marked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/host/host_requests.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr std::uint8_t kKeywordMark = 0xBB;  // '»' in cp1252

// The area the host writes its answers into (slot i: byte 0 the mark, bytes 1 to 40 the
// answer), and what the result dialog shows beside it.
struct ProofingResults {
  std::array<std::uint8_t, kProofingAreaSize> area{};
  std::string word;  // the searched word, cp1252
  char kind = 'S';   // 'S', 'R', 'W' or 'A'
  // Slot i's answer: at most 40 bytes, up to its NUL.
  std::string Answer(std::size_t slot) const;
  std::uint8_t& Mark(std::size_t slot) { return area[slot * kProofingSlotSize]; }
};

// The first letter of kind chooses the search ("Syn" is "S"); wordLanguage 'E' asks the
// English tools, any other letter the German ones. 1 when the result dialog was shown or an
// empty result reported, 0 when no memory or the host failed (the user is told).
int ProofingSearch(platform::ui::Window lookupWindow, std::string_view word, char wordLanguage, std::string_view kind);

}  // namespace parlino::ui
