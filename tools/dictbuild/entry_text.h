// The entry text of one keyword: its senses in source order, each numbered when there are
// several, each headline written once for a run of senses that share it; CR LF line ends.
//
//   Haus /hˈaʊs/ n
//   1. house
//      ein Haus bauen – build a house
//      Siehe: Häuser; frei Haus
//   Haus… /hˈaʊs/ adj
//   2. domestic adj, household adj
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "tools/dictbuild/rendered_sense.h"

namespace parlino::dictbuild {

// Texts stay below the 31000 bytes of an expanded block.
inline constexpr std::size_t kMaxEntryTextLength = 30999;

struct FittedText {
  std::string text;
  bool shortened = false;
};

// The whole text when it fits maxLength. Else it gives up, until it fits, cross references,
// then synonyms, examples and notes, each kind from its last line backwards, then its last
// senses, and at last everything after the last line that fits.
FittedText FitEntryText(std::span<const RenderedSense* const> senses, std::size_t maxLength = kMaxEntryTextLength);

}  // namespace parlino::dictbuild
