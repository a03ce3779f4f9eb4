// Reading a dictd database into the keyword table: its index, then every definition it
// points at, in file order, parsed and rendered on several threads and absorbed in order.
#pragma once

#include <filesystem>

#include "parlino/engine/data_set_files.h"
#include "tools/dictbuild/build_summary.h"
#include "tools/dictbuild/keyword_table.h"
#include "tools/dictbuild/progress_bar.h"

namespace parlino::dictbuild {

struct DictdSource {
  std::filesystem::path index;
  std::filesystem::path dict;  // .dict or .dict.dz
};

// base.index with base.dict.dz or base.dict; throws BuildError when either is missing.
DictdSource DictdSourceFromBase(const std::filesystem::path& base);
// The FreeDict database of the direction in directory ("freedict-eng-deu", "freedict-deu-eng").
DictdSource FreeDictSource(const std::filesystem::path& directory, engine::Direction direction);
inline const std::filesystem::path kFreeDictDirectory = "/usr/share/dictd";

// Adds every definition's spellings and sense to table and counts them in summary.
// Throws BuildError when the source is missing or damaged.
void ReadSource(const DictdSource& source, engine::Direction direction, KeywordTable& table, BuildSummary& summary,
                ProgressBar& progress);

}  // namespace parlino::dictbuild
