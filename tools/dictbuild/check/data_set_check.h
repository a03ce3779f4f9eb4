// The integrity check of a data set: the index's own structure and key count (LOCCHKFIL),
// every key's record number inside the offset file, every shipped record's block readable,
// framed, expandable and holding its text, every user record reachable, and the user record
// file's own structure. What a program killed in the middle of an operation is known to
// leave (named by LOCCHKFIL, and user records no entry names) is listed apart: it loses no
// saved text and is not a problem.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "parlino/dataset/file_names.h"

namespace parlino::dictbuild {

struct CheckResult {
  std::size_t keys = 0;
  std::size_t records = 0;
  std::size_t texts = 0;               // shipped texts that read back
  std::vector<std::string> problems;   // each names the key, record or block concerned
  std::size_t unlistedProblems = 0;    // beyond the listed ones
  std::vector<std::string> leftovers;  // of interrupted operations, each named
};

CheckResult CheckDataSet(const std::filesystem::path& directory, dataset::Direction direction);

}  // namespace parlino::dictbuild
