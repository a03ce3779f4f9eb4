/*
 * Converts between typed keywords, index keys and list text, without touching any file. Field text
 * is cut to length, lowered where needed and trimmed at its ends; MakeKeyBuffer then pads a text
 * for the index, and TrimFoundKey takes a found key back to plain text. The functions keep no
 * state, so they can be called in any order.
 */
#include "parlino/engine/key_form.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/cp1252.h"

namespace parlino::engine {
namespace {

bool IsAsciiCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

bool IsKeptByTrimWord(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  static constexpr unsigned char kKeep[] = {'(', ')', '[', ']', 0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, '*', '?'};
  return std::find(std::begin(kKeep), std::end(kKeep), c) != std::end(kKeep);
}

constexpr unsigned char kUmlautA = 0xC4, kUmlautO = 0xD6, kUmlautU = 0xDC;

}  // namespace

// Counting stops at the first byte that is no ASCII capital or at kMaxCapitalCount: "Haus" gives
// 1, "DNA" 3, "ABCDEFG" 5 and "Ära" 0.
std::size_t CountCapitals(std::string_view keyword) {
  std::size_t n = 0;
  while (n < keyword.size() && n < kMaxCapitalCount && IsAsciiCapital(static_cast<unsigned char>(keyword[n]))) ++n;
  return n;
}

std::string LowerLeading(std::string_view text, std::size_t n) {
  std::string result(text);
  for (std::size_t i = 0; i < std::min(n, result.size()); ++i) {
    result[i] = static_cast<char>(platform::ansi_lower(static_cast<unsigned char>(result[i])));
  }
  return result;
}

std::string UpperLeading(std::string_view text, std::size_t n) {
  std::string result(text);
  for (std::size_t i = 0; i < std::min(n, result.size()); ++i) {
    result[i] = static_cast<char>(platform::ansi_upper(static_cast<unsigned char>(result[i])));
  }
  return result;
}

std::string KeyFormOf(std::string_view keyword) { return LowerLeading(keyword, CountCapitals(keyword)); }

// At most 1023 bytes are copied, so an overlong text is cut and the final NUL survives.
KeyBuffer MakeKeyBuffer(std::string_view text) {
  KeyBuffer key;
  key.fill(' ');
  key.back() = '\0';
  std::memcpy(key.data(), text.data(), std::min(text.size(), key.size() - 1));
  return key;
}

std::string TrimFoundKey(const KeyBuffer& found) {
  std::size_t length = 0;
  while (length < kShownKeyLength && found[length] != '\0') ++length;
  while (length > 0 && found[length - 1] == ' ') --length;
  return std::string(found.data(), length);
}

// Works inward from both ends and leaves the middle alone: "-Haus!" becomes "Haus", "a-b" stays. A
// text without a kept character comes back empty.
std::string TrimWord(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && !IsKeptByTrimWord(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && !IsKeptByTrimWord(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// Lowering comes before trimming, so stripped characters use up part of the five: "-HAUSER"
// becomes "-hausER" and then "hausER".
std::string SearchTextFromField(std::string_view fieldText) {
  std::string_view text = fieldText.substr(0, std::min(fieldText.size(), kKeywordFieldLength));
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  const bool keepCase = first == kUmlautA || first == kUmlautO || first == kUmlautU;
  return TrimWord(keepCase ? std::string(text) : LowerLeading(text, kMaxCapitalCount));
}

std::string KeywordFromField(std::string_view fieldText) {
  return TrimWord(fieldText.substr(0, std::min(fieldText.size(), kKeywordFieldLength)));
}

}  // namespace parlino::engine
