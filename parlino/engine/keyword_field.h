// What the window's keyword field hands on: the search text of the list and the keyword
// of an added entry. All text is cp1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlino::engine {

// The keyword field hands at most this many characters to the list and to AddKeyword.
inline constexpr std::size_t kKeywordFieldLength = 49;

// Removes leading and trailing characters that are neither letters of the Windows character
// set, digits, nor one of "()[]*?" (the letters include "ÄÖÜäöüß").
std::string TrimWord(std::string_view text);

// What the keyword field hands to the list: at most 49 characters, the first five
// lower-cased unless the first is Ä, Ö or Ü, then TrimWord.
std::string SearchTextFromField(std::string_view fieldText);
// What the field hands to the proofing tools: at most 49 characters, the first five
// lower-cased, then TrimWord when trim (a synonym search; the other searches take their
// patterns as typed).
std::string ProofingTextFromField(std::string_view fieldText, bool trim);
// What the field hands to AddKeyword: at most 49 characters, TrimWord.
std::string KeywordFromField(std::string_view fieldText);

}  // namespace parlino::engine
