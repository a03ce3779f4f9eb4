// Compiles one direction's dictd database into the data set the engine reads: the keyword
// index, the offset file and the entry text file. The files are built in a temporary
// directory beside the output and renamed into place only when all three are complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "parlino/dataset/file_names.h"
#include "tools/dictbuild/build_summary.h"
#include "tools/dictbuild/progress_bar.h"
#include "tools/dictbuild/source_reader.h"

namespace parlino::dictbuild {

// The buildTag of every OffsetRecord written: version 1 of this compiler's entry text
// layout. A user record copies it, so a later layout can tell which texts it annotated.
inline constexpr std::uint16_t kBuildTag = 1;

struct BuildOptions {
  dataset::Direction direction = dataset::Direction::englishGerman;
  DictdSource source;
  std::filesystem::path outDir;
  bool replace = false;  // replace an existing data set instead of refusing
};

// One keyword as the data set stores it, in key order.
struct CompiledKeyword {
  std::string key;  // key form, unpadded
  std::uint16_t capitalCount = 0;
  std::string text;  // cp1252, CR LF
};

// Reads the source and lays out every keyword's text (the first half of a build).
std::vector<CompiledKeyword> CompileKeywords(const DictdSource& source, dataset::Direction direction,
                                             BuildSummary& summary, ProgressBar& progress);

// Throws BuildError; on any failure the output directory is left as it was.
BuildSummary BuildDataSet(const BuildOptions& options, ProgressBar& progress);

// Whether directory holds the direction's keyword index, offset file and entry text file.
bool DataSetPresent(const std::filesystem::path& directory, dataset::Direction direction);

}  // namespace parlino::dictbuild
