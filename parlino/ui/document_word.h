// Reading the word at the document's insertion point, after one of the host's moves or none.
#pragma once

#include <cstdint>
#include <string>

namespace parlino::ui {

inline constexpr std::uint16_t kNoMove = 0;

// The word, trimmed, into word; 0, or the host's error of reading the selection (5025: the
// selection is longer than 40 characters), with word empty. A move the host refuses
// empties the word and answers 0. A read without a move that finds nothing usable steps
// right word by word until it finds a word or the position stops changing.
std::int16_t ReadDocumentWord(std::string& word, std::uint16_t move);

}  // namespace parlino::ui
