// What a build did, and its closing report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "parlino/dataset/file_names.h"

namespace parlino::dictbuild {

struct BuildSummary {
  std::size_t definitions = 0;
  std::size_t keywords = 0;
  std::size_t merged = 0;              // spellings that joined a keyword already there
  std::size_t skippedTooLong = 0;      // headwords above the key length
  std::size_t skippedUnencodable = 0;  // headwords with characters cp1252 cannot hold
  std::size_t skippedEmpty = 0;
  std::size_t fellBackToIndexWord = 0;    // headlines whose spellings missed an index word
  std::size_t truncated = 0;              // texts shortened to fit a block
  std::size_t unencodableCharacters = 0;  // in texts, shown as '?'
  std::map<char32_t, std::size_t> unencodableSymbols;
  std::uint32_t blocks = 0;
  std::uint64_t indexBytes = 0;
  std::uint64_t foldedIndexBytes = 0;
  std::uint64_t offsetBytes = 0;
  std::uint64_t textBytes = 0;
};

std::string FormatSummary(const BuildSummary& summary, dataset::Direction direction);

// "English-German" or "German-English".
std::string DirectionName(dataset::Direction direction);

}  // namespace parlino::dictbuild
