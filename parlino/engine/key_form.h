// How keywords become index keys and found keys become list text. All text is cp1252.
//
// Key form: the leading ASCII capitals (at most five, counted by CountCapitals) are
// lower-cased; the rest keeps its case. Bytes of 128 and above (Ä, Ö, Ü ...) are never
// counted. The capital count, kept in the OffsetRecord, restores the display form.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace parlino::engine {

inline constexpr std::size_t kKeyBufferSize = 1024;
// Found keys are cut to this many characters for display and for TopKey / BottomKey.
inline constexpr std::size_t kShownKeyLength = 50;
// ShowEntry looks a row up by at most this many characters of its text.
inline constexpr std::size_t kLookupKeyLength = 40;
// The keyword field hands at most this many characters to the list and to AddKeyword.
inline constexpr std::size_t kKeywordFieldLength = 49;
inline constexpr std::size_t kMaxCapitalCount = 5;

using KeyBuffer = std::array<char, kKeyBufferSize>;

std::size_t CountCapitals(std::string_view keyword);

// The first n characters lower-cased (ANSI rules), the rest unchanged.
std::string LowerLeading(std::string_view text, std::size_t n);
// The first n characters upper-cased (ANSI rules), the rest unchanged.
std::string UpperLeading(std::string_view text, std::size_t n);

std::string KeyFormOf(std::string_view keyword);

// The text followed by spaces over the whole buffer (last byte NUL): every key length the
// index may have sees the text padded with spaces, as the library compares whole keys.
KeyBuffer MakeKeyBuffer(std::string_view text);

// A found key as the list shows it: cut at 50 characters (or a NUL), trailing spaces removed.
std::string TrimFoundKey(const KeyBuffer& found);

// Removes leading and trailing characters that are neither ASCII letters nor one of
// "()[]ÄÖÜäöüß*?" (bytes 128..255 outside that set count as non-letters).
std::string TrimWord(std::string_view text);

// What the keyword field hands to the list: at most 49 characters, the first five
// lower-cased unless the first is Ä, Ö or Ü, then TrimWord.
std::string SearchTextFromField(std::string_view fieldText);
// What the field hands to AddKeyword: at most 49 characters, TrimWord.
std::string KeywordFromField(std::string_view fieldText);

}  // namespace parlino::engine
