// Compiles one direction's dictd database into the data set the engine reads: the keyword
// index, the offset file and the entry text file. The files are built in a temporary
// directory beside the output and renamed into place only when all three are complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "parlino/engine/data_set_files.h"
#include "tools/dictbuild/progress_bar.h"

namespace parlino::dictbuild {

// The buildTag of every OffsetRecord written: version 1 of this compiler's entry text
// layout. A user record copies it, so a later layout can tell which texts it annotated.
inline constexpr std::uint16_t kBuildTag = 1;

struct DictdSource {
  std::filesystem::path index;
  std::filesystem::path dict;  // .dict or .dict.dz
};

// base.index with base.dict.dz or base.dict; throws BuildError when either is missing.
DictdSource DictdSourceFromBase(const std::filesystem::path& base);
// The FreeDict database of the direction in directory ("freedict-eng-deu", "freedict-deu-eng").
DictdSource FreeDictSource(const std::filesystem::path& directory, engine::Direction direction);
inline const std::filesystem::path kFreeDictDirectory = "/usr/share/dictd";

struct BuildOptions {
  engine::Direction direction = engine::Direction::englishGerman;
  DictdSource source;
  std::filesystem::path outDir;
  bool replace = false;  // replace an existing data set instead of refusing
};

struct BuildSummary {
  std::size_t definitions = 0;
  std::size_t keywords = 0;
  std::size_t merged = 0;              // spellings that joined a keyword already there
  std::size_t skippedTooLong = 0;      // headwords above the key length
  std::size_t skippedUnencodable = 0;  // headwords with characters cp1252 cannot hold
  std::size_t skippedEmpty = 0;
  std::size_t truncated = 0;           // texts shortened to fit a block
  std::size_t unencodableCharacters = 0;  // in texts, shown as '?'
  std::map<char32_t, std::size_t> unencodableSymbols;
  std::uint32_t blocks = 0;
  std::uint64_t indexBytes = 0;
  std::uint64_t offsetBytes = 0;
  std::uint64_t textBytes = 0;
};

// One keyword as the data set stores it, in key order.
struct CompiledKeyword {
  std::string key;  // key form, unpadded
  std::uint16_t capitalCount = 0;
  std::string text;  // cp1252, CR LF
};

// Reads the source and lays out every keyword's text (the first half of a build).
std::vector<CompiledKeyword> CompileKeywords(const DictdSource& source, engine::Direction direction,
                                             BuildSummary& summary, ProgressBar& progress);

// Throws BuildError; on any failure the output directory is left as it was.
BuildSummary BuildDataSet(const BuildOptions& options, ProgressBar& progress);

std::string FormatSummary(const BuildSummary& summary, engine::Direction direction);

// Whether directory holds the direction's keyword index, offset file and entry text file.
bool DataSetPresent(const std::filesystem::path& directory, engine::Direction direction);

// The host path of one of the data set's file names ("\engdeu.idx") in directory.
std::filesystem::path DataSetFile(const std::filesystem::path& directory, std::string_view fileName);

}  // namespace parlino::dictbuild
