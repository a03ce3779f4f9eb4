/*
 * Cuts the index text into lines and each line at its tabs, and decodes offset and length with
 * DecodeDictdNumber. Entries come out in file order with duplicates kept. The information words
 * stay in the result too; a caller filters them with IsDictdInformationWord.
 */
#include "tools/dictbuild/dictd_index.h"

#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Each digit carries six bits: "CX" is 2 * 64 + 23 = 151.
std::uint64_t DecodeDictdNumber(std::string_view digits) {
  // Eight digits hold 48 bits, more than any dictd file needs; longer would overflow.
  if (digits.empty() || digits.size() > 8) throw BuildError("bad number '" + std::string(digits) + "'");
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = DigitValue(c);
    if (digit < 0) throw BuildError("bad number '" + std::string(digits) + "'");
    value = value * 64 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::vector<DictdIndexEntry> ParseDictdIndex(std::string_view text) {
  std::vector<DictdIndexEntry> entries;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Empty lines are counted as well, so the number in an error text matches the file.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed empties the text, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t tab1 = line.find('\t');
    // A missing first tab is passed on as npos, so one test covers both tabs.
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
      throw BuildError("index line " + std::to_string(lineNumber) + ": expected word, offset and length");
    }
    std::string_view lengthField = line.substr(tab2 + 1);
    // Some dictd versions append the original headword as a fourth field.
    lengthField = lengthField.substr(0, lengthField.find('\t'));
    try {
      entries.push_back({std::string(line.substr(0, tab1)), DecodeDictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                         DecodeDictdNumber(lengthField)});
    } catch (const BuildError& error) {
      // The decoder knows only the digits; the line number is added here.
      throw BuildError("index line " + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  return entries;
}

bool IsDictdInformationWord(std::string_view word) {
  return word.starts_with("00-database") || word.starts_with("00database");
}

}  // namespace parlino::dictbuild
