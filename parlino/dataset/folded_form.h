// The folded-form index of a data set: a second MOLBAWIN index beside the keyword index,
// written by the compiler, that finds keywords the way a user types them when case or
// punctuation differ ("äpfel" for "Äpfel", "eg" for "e.g.", "vo quys pheasant" for
// "Vo Quy's pheasant"). The lookup window does not use it; the command line's lookup does.
//
// | File       | "\engdeu.fdx" (English to German), "\deueng.fdx" (German to English)        |
// | Key        | kFoldedKeyLength bytes: the folded form space-padded to kFoldedFormLength,  |
// |            | then the keyword's key form space-padded to kFoldedKeywordLength; unique    |
// | Key type   | 12: leading and trailing-pad compression                                    |
// | Record     | the keyword's OffsetRecord number, as in the keyword index                  |
//
// It holds the keywords the list shows whole (at most kFoldedKeywordLength bytes) whose
// folded form is not empty. A data set built without it still opens; lookups then find
// keywords as typed only.
//
// Folded form (cp1252 in, cp1252 out), as FreeDict folds the headwords of its own index:
// letters lower-cased under ANSI rules, ASCII digits kept, every other character dropped,
// then runs of spaces and tabs made one space and the ends trimmed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/dataset/file_names.h"

namespace parlino::dataset {

// The list shows keys of at most 50 bytes whole; a folded form is never longer than its key.
inline constexpr std::size_t kFoldedKeywordLength = 50;
inline constexpr std::size_t kFoldedFormLength = kFoldedKeywordLength;
inline constexpr std::int16_t kFoldedKeyLength = static_cast<std::int16_t>(kFoldedFormLength + kFoldedKeywordLength);
inline constexpr std::int16_t kFoldedKeyType = 12;

std::string_view FoldedIndexNameOf(Direction direction);

std::string FoldedForm(std::string_view keyword);

// The index key of a keyword (key form, at most kFoldedKeywordLength bytes) whose folded
// form is folded.
std::string FoldedIndexKey(std::string_view folded, std::string_view keyForm);

}  // namespace parlino::dataset
