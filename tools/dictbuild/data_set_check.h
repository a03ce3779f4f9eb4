// The integrity check of a data set: the index's own structure, every key's record number
// inside the offset file, every shipped record's block readable, framed, expandable and
// holding its text, every user record reachable.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "parlino/engine/data_set_files.h"

namespace parlino::dictbuild {

struct CheckResult {
  std::size_t keys = 0;
  std::size_t records = 0;
  std::size_t texts = 0;               // shipped texts that read back
  std::vector<std::string> problems;   // each names the key, record or block concerned
  std::size_t unlistedProblems = 0;    // beyond the listed ones
};

CheckResult CheckDataSet(const std::filesystem::path& directory, engine::Direction direction);

}  // namespace parlino::dictbuild
