// The dictd .index file: one line per index word, "word TAB offset TAB length", the two
// numbers in dictd's base64 digits (A-Z a-z 0-9 + /, most significant first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::dictbuild {

struct DictdIndexEntry {
  std::string word;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// Throws BuildError naming the line when a number is malformed or a field is missing.
std::vector<DictdIndexEntry> ParseDictdIndex(std::string_view text);
std::uint64_t DecodeDictdNumber(std::string_view digits);

// dictd keeps its own information entries ("00-database-info", "00databaseurl", ...) in
// the database; they are no dictionary entries.
bool IsDictdInformationWord(std::string_view word);

}  // namespace parlino::dictbuild
