// Reading a dictd database into the keyword table, in two steps: every definition the
// index points at, in file order, with its spellings (so that the keys are known), then
// the rendering of their texts. Both run on several threads; the table is filled in order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "parlino/dataset/file_names.h"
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
DictdSource FreeDictSource(const std::filesystem::path& directory, dataset::Direction direction);
inline const std::filesystem::path kFreeDictDirectory = "/usr/share/dictd";

// The definitions that gave keywords, in the order of the table's senses.
struct SourceTexts {
  dataset::Direction direction;
  std::vector<std::string> texts;  // UTF-8
};

// Adds every definition's spellings to table, each definition as one sense still to be
// rendered, and counts them in summary. Throws BuildError when the source is missing or
// damaged.
SourceTexts ReadKeywords(const DictdSource& source, dataset::Direction direction, KeywordTable& table,
                         BuildSummary& summary, ProgressBar& progress);

// Renders the senses that ReadKeywords left empty.
void RenderSenses(SourceTexts&& source, KeywordTable& table, BuildSummary& summary);

}  // namespace parlino::dictbuild
