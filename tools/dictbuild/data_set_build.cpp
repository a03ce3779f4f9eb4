#include "tools/dictbuild/data_set_build.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "parlino/engine/offset_record.h"
#include "tools/dictbuild/block_writer.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/dict_text.h"
#include "tools/dictbuild/dictd_index.h"
#include "tools/dictbuild/entry_text.h"
#include "tools/dictbuild/index_writer.h"
#include "tools/dictbuild/keyword_table.h"
#include "tools/dictbuild/source_definition.h"
#include "tools/dictbuild/text_encoder.h"

namespace fs = std::filesystem;

namespace parlino::dictbuild {
namespace {

using engine::Direction;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForWriting(const fs::path& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw BuildError("cannot create " + path.string());
  return file;
}

void CloseWritten(File file, const fs::path& path) {
  if (std::fclose(file.release()) != 0) throw BuildError("cannot write " + path.string());
}

std::string ReadTextFile(const fs::path& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw BuildError("cannot open " + path.string());
  std::string text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  if (std::ferror(file.get())) throw BuildError("cannot read " + path.string());
  return text;
}

// The distinct definitions the index points at, in file order.
std::vector<std::pair<std::uint64_t, std::uint64_t>> DefinitionsOf(const std::vector<DictdIndexEntry>& index) {
  std::set<std::pair<std::uint64_t, std::uint64_t>> definitions;
  for (const DictdIndexEntry& entry : index) {
    if (!IsDictdInformationWord(entry.word) && entry.length > 0) definitions.emplace(entry.offset, entry.length);
  }
  return {definitions.begin(), definitions.end()};
}

// Spaces and tabs collapsed to one space, trimmed.
std::string NormalisedSpelling(std::string_view written) {
  std::string spelling;
  for (char c : written) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (c == ' ' && (spelling.empty() || spelling.back() == ' ')) continue;
    spelling += c;
  }
  if (!spelling.empty() && spelling.back() == ' ') spelling.pop_back();
  return spelling;
}

class Compiler {
 public:
  Compiler(Direction direction, BuildSummary& summary)
      : labels_(direction == Direction::englishGerman ? kEnglishLabels : kGermanLabels), summary_(summary) {}

  void AddDefinition(std::string_view text) {
    const SourceDefinition definition = ParseDefinition(text);
    std::vector<std::string> spellings;
    AcceptSpelling(definition.headline.headword, spellings);
    for (const Variant& variant : definition.headline.variants) AcceptSpelling(variant.written, spellings);
    if (spellings.empty()) return;
    Unencodable missing;
    const std::uint32_t sense = table_.AddSense(RenderSense(definition, labels_, missing));
    Count(missing);
    ++summary_.definitions;
    for (const std::string& spelling : spellings) {
      if (!table_.AddSpelling(MakeKeyForm(spelling), sense)) ++summary_.merged;
    }
  }

  const KeywordTable& Table() const { return table_; }

 private:
  void AcceptSpelling(std::string_view utf8, std::vector<std::string>& spellings) {
    Unencodable missing;
    const std::string spelling = NormalisedSpelling(EncodeCp1252(utf8, missing));
    if (missing.count > 0) {
      ++summary_.skippedUnencodable;
    } else if (spelling.empty()) {
      ++summary_.skippedEmpty;
    } else if (spelling.size() > static_cast<std::size_t>(kKeyLength)) {
      ++summary_.skippedTooLong;
    } else {
      spellings.push_back(spelling);
    }
  }

  void Count(const Unencodable& missing) {
    summary_.unencodableCharacters += missing.count;
    for (const auto& [symbol, count] : missing.symbols) summary_.unencodableSymbols[symbol] += count;
  }

  KeywordTable table_;
  EntryLabels labels_;
  BuildSummary& summary_;
};

void ReadSource(const DictdSource& source, Compiler& compiler, ProgressBar& progress) {
  const std::vector<DictdIndexEntry> index = ParseDictdIndex(ReadTextFile(source.index));
  const auto definitions = DefinitionsOf(index);
  if (definitions.empty()) throw BuildError(source.index.string() + " lists no definitions");
  DictText dict(source.dict);
  progress.Begin("reading", definitions.size());
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    compiler.AddDefinition(dict.Read(definitions[i].first, definitions[i].second));
    if (i % 1024 == 0) progress.Update(i);
  }
  progress.End();
}

// Writes the entry text file and the offset file.
void WriteTexts(const std::vector<CompiledKeyword>& keywords, const fs::path& textPath, const fs::path& offsetPath,
                BuildSummary& summary, ProgressBar& progress) {
  File textFile = OpenForWriting(textPath);
  BlockWriter blocks(textFile.get());
  progress.Begin("writing texts", keywords.size());
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    blocks.Add(keywords[i].text);
    if (i % 1024 == 0) progress.Update(i);
  }
  blocks.Finish();
  CloseWritten(std::move(textFile), textPath);
  progress.End();
  summary.blocks = blocks.Blocks();
  summary.textBytes = blocks.BytesWritten();

  File offsetFile = OpenForWriting(offsetPath);
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    const TextPlacement& placement = blocks.Placements()[i];
    engine::OffsetRecord record;
    record.rec = placement.rec;
    record.block = placement.block;
    record.dim = placement.dim;
    record.state = engine::kStateShipped;
    record.buildTag = kBuildTag;
    record.capitalCount = keywords[i].capitalCount;
    const engine::OffsetRecordImage image = engine::EncodeOffsetRecord(record);
    if (std::fwrite(image.data(), 1, image.size(), offsetFile.get()) != image.size()) {
      throw BuildError("cannot write " + offsetPath.string());
    }
  }
  CloseWritten(std::move(offsetFile), offsetPath);
  summary.offsetBytes = keywords.size() * engine::kOffsetRecordSize;
}

std::string_view HostName(std::string_view fileName) {
  return fileName.substr(fileName.find_first_not_of('\\'));
}

// Removes the temporary directory unless the build got through.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(fs::path path) : path_(std::move(path)) {
    std::error_code error;
    fs::remove_all(path_, error);
    if (!fs::create_directory(path_, error)) throw BuildError("cannot create " + path_.string());
  }
  ~TemporaryDirectory() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string DirectionName(Direction direction) {
  return direction == Direction::englishGerman ? "English-German" : "German-English";
}

}  // namespace

fs::path DataSetFile(const fs::path& directory, std::string_view fileName) { return directory / HostName(fileName); }

bool DataSetPresent(const fs::path& directory, Direction direction) {
  const engine::DataSetFileNames names = engine::FileNamesOf(direction);
  std::error_code error;
  for (std::string_view name : {names.keywordIndex, names.offsetFile, names.entryTextFile}) {
    if (!fs::is_regular_file(DataSetFile(directory, name), error)) return false;
  }
  return true;
}

DictdSource DictdSourceFromBase(const fs::path& base) {
  DictdSource source{fs::path(base.string() + ".index"), fs::path(base.string() + ".dict.dz")};
  std::error_code error;
  if (!fs::is_regular_file(source.dict, error)) source.dict = base.string() + ".dict";
  for (const fs::path& file : {source.index, source.dict}) {
    if (!fs::is_regular_file(file, error)) throw BuildError("source missing: " + file.string());
  }
  return source;
}

DictdSource FreeDictSource(const fs::path& directory, Direction direction) {
  return DictdSourceFromBase(directory /
                             (direction == Direction::englishGerman ? "freedict-eng-deu" : "freedict-deu-eng"));
}

std::vector<CompiledKeyword> CompileKeywords(const DictdSource& source, Direction direction, BuildSummary& summary,
                                             ProgressBar& progress) {
  Compiler compiler(direction, summary);
  ReadSource(source, compiler, progress);
  const KeywordTable& table = compiler.Table();
  std::vector<CompiledKeyword> keywords;
  keywords.reserve(table.Keywords().size());
  std::vector<const RenderedSense*> senses;
  for (const auto& [key, keyword] : table.Keywords()) {
    senses.clear();
    for (std::uint32_t sense : keyword.senses) senses.push_back(&table.Sense(sense));
    FittedText fitted = FitEntryText(senses);
    if (fitted.shortened) ++summary.truncated;
    keywords.push_back({key, keyword.CapitalCount(), std::move(fitted.text)});
  }
  summary.keywords = keywords.size();
  return keywords;
}

BuildSummary BuildDataSet(const BuildOptions& options, ProgressBar& progress) {
  const engine::DataSetFileNames names = engine::FileNamesOf(options.direction);
  std::error_code error;
  fs::create_directories(options.outDir, error);
  if (!fs::is_directory(options.outDir, error)) throw BuildError("cannot create " + options.outDir.string());
  if (!options.replace && DataSetPresent(options.outDir, options.direction)) {
    throw BuildError("a " + DirectionName(options.direction) + " data set exists in " + options.outDir.string() +
                     " (--replace overwrites it)");
  }
  TemporaryDirectory temporary(options.outDir / (".dictbuild-" + std::string(HostName(names.keywordIndex)) + "-" +
                                                 std::to_string(::getpid())));
  BuildSummary summary;
  const std::vector<CompiledKeyword> keywords = CompileKeywords(options.source, options.direction, summary, progress);
  const fs::path textPath = DataSetFile(temporary.Path(), names.entryTextFile);
  const fs::path offsetPath = DataSetFile(temporary.Path(), names.offsetFile);
  const fs::path indexPath = DataSetFile(temporary.Path(), names.keywordIndex);
  WriteTexts(keywords, textPath, offsetPath, summary, progress);
  std::vector<const std::string*> keys;
  keys.reserve(keywords.size());
  for (const CompiledKeyword& keyword : keywords) keys.push_back(&keyword.key);
  progress.Begin("writing index", keys.size());
  WriteKeywordIndex(indexPath.string(), keys, [&](std::size_t done) { progress.Update(done); });
  progress.End();
  summary.indexBytes = fs::file_size(indexPath, error);

  for (std::string_view name : {names.entryTextFile, names.offsetFile, names.keywordIndex}) {
    fs::rename(DataSetFile(temporary.Path(), name), DataSetFile(options.outDir, name), error);
    if (error) throw BuildError("cannot move " + std::string(HostName(name)) + " into " + options.outDir.string());
  }
  return summary;
}

std::string FormatSummary(const BuildSummary& summary, Direction direction) {
  const engine::DataSetFileNames names = engine::FileNamesOf(direction);
  std::string text = DirectionName(direction) + ": " + std::to_string(summary.keywords) + " keywords from " +
                     std::to_string(summary.definitions) + " definitions\n";
  text += "  " + std::string(HostName(names.keywordIndex)) + "  " + std::to_string(summary.indexBytes) + " bytes\n";
  text += "  " + std::string(HostName(names.offsetFile)) + " " + std::to_string(summary.offsetBytes) + " bytes\n";
  text += "  " + std::string(HostName(names.entryTextFile)) + "  " + std::to_string(summary.textBytes) + " bytes in " +
          std::to_string(summary.blocks) + " blocks\n";
  text += "  merged " + std::to_string(summary.merged) + " spellings into existing keywords; truncated " +
          std::to_string(summary.truncated) + " texts\n";
  text += "  skipped headwords: " + std::to_string(summary.skippedTooLong) + " longer than " +
          std::to_string(kKeyLength) + " bytes, " + std::to_string(summary.skippedUnencodable) +
          " not encodable in cp1252, " + std::to_string(summary.skippedEmpty) + " empty\n";
  text += "  unencodable characters in texts: " + std::to_string(summary.unencodableCharacters);
  if (!summary.unencodableSymbols.empty()) {
    text += " (";
    bool first = true;
    for (const auto& [symbol, count] : summary.unencodableSymbols) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(symbol));
      text += (first ? "" : ", ") + std::string(code) + " x" + std::to_string(count);
      first = false;
    }
    text += ")";
  }
  text += "\n";
  return text;
}

}  // namespace parlino::dictbuild
