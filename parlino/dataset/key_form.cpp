/*
 * Converts keywords to index keys by lower-casing their leading capitals, and back by upper-casing
 * as many characters again. MakeKeyForm returns the key together with the count, because the key
 * alone cannot tell "USA" from "usa".
 */
#include "parlino/dataset/key_form.h"

#include <algorithm>

#include "platform/kernel/cp1252.h"

namespace parlino::dataset {
namespace {

bool IsAsciiCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Stops at the first byte that is not an ASCII capital, or at five: "McDonald" counts 1 and
// "ABCDEFG" counts 5, giving the key "abcdeFG".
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

KeyForm MakeKeyForm(std::string_view keyword) {
  const std::size_t capitals = CountCapitals(keyword);
  return {LowerLeading(keyword, capitals), static_cast<std::uint16_t>(capitals)};
}

std::string KeyFormOf(std::string_view keyword) { return MakeKeyForm(keyword).key; }

// Keys that differ only after keyLength bytes become equal here.
std::string PadKey(std::string_view key, std::size_t keyLength) {
  std::string padded(key.substr(0, keyLength));
  padded.resize(keyLength, ' ');
  return padded;
}

}  // namespace parlino::dataset
