/*
 * Prepares what was typed in the keyword field for its different receivers. Each of the three
 * field functions first cuts the text to kKeywordFieldLength; they differ in whether they lower
 * the leading letters and whether they trim the ends with TrimWord. No state is kept between
 * calls.
 */
#include "parlino/engine/keyword_field.h"

#include <algorithm>

#include "parlino/dataset/key_form.h"
#include "platform/kernel/cp1252.h"

namespace parlino::engine {
namespace {

// Every letter of the Windows character set and the digits: counting é or 3 as non-letters
// turned "café" into "caf" and "MP3" into "MP".
bool IsKeptByTrimWord(unsigned char c) {
  if (platform::is_ansi_letter(c) || (c >= '0' && c <= '9')) return true;
  static constexpr unsigned char kKeep[] = {'(', ')', '[', ']', '*', '?'};
  return std::find(std::begin(kKeep), std::end(kKeep), c) != std::end(kKeep);
}

constexpr unsigned char kUmlautA = 0xC4, kUmlautO = 0xD6, kUmlautU = 0xDC;

}  // namespace

// Only the ends are examined: "\"MP3\"," becomes "MP3", while a hyphen between letters stays. If
// nothing is worth keeping the result is empty.
std::string TrimWord(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && !IsKeptByTrimWord(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && !IsKeptByTrimWord(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string SearchTextFromField(std::string_view fieldText) {
  std::string_view text = fieldText.substr(0, std::min(fieldText.size(), kKeywordFieldLength));
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  const bool keepCase = first == kUmlautA || first == kUmlautO || first == kUmlautU;
  return TrimWord(keepCase ? std::string(text) : dataset::LowerLeading(text, dataset::kMaxCapitalCount));
}

// Unlike SearchTextFromField, this lowers a leading Ä, Ö or Ü as well, and without trim the
// punctuation of a pattern survives.
std::string ProofingTextFromField(std::string_view fieldText, bool trim) {
  const std::string text = dataset::LowerLeading(fieldText.substr(0, std::min(fieldText.size(), kKeywordFieldLength)),
                                                 dataset::kMaxCapitalCount);
  return trim ? TrimWord(text) : text;
}

// The case is kept as typed. Cutting comes first, so a separator left at the 49-character edge is
// still trimmed off.
std::string KeywordFromField(std::string_view fieldText) {
  return TrimWord(fieldText.substr(0, std::min(fieldText.size(), kKeywordFieldLength)));
}

}  // namespace parlino::engine
