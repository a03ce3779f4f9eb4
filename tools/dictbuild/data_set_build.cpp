#include "tools/dictbuild/data_set_build.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>
#include <memory>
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
  std::vector<std::pair<std::uint64_t, std::uint64_t>> definitions;
  definitions.reserve(index.size());
  for (const DictdIndexEntry& entry : index) {
    if (!IsDictdInformationWord(entry.word) && entry.length > 0) definitions.emplace_back(entry.offset, entry.length);
  }
  std::sort(definitions.begin(), definitions.end());
  definitions.erase(std::unique(definitions.begin(), definitions.end()), definitions.end());
  return definitions;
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

// One definition made ready for the keyword table: its rendered sense and the spellings
// it files under. Independent of every other definition, so definitions are processed
// on several threads and absorbed in source order.
struct ProcessedDefinition {
  RenderedSense sense;
  std::vector<std::string> spellings;
  std::size_t tooLong = 0;
  std::size_t unencodable = 0;
  std::size_t empty = 0;
  Unencodable missing;
};

void AcceptSpelling(std::string_view utf8, ProcessedDefinition& processed) {
  Unencodable missing;
  std::string spelling = NormalisedSpelling(EncodeCp1252(utf8, missing));
  if (missing.count > 0) {
    ++processed.unencodable;
  } else if (spelling.empty()) {
    ++processed.empty;
  } else if (spelling.size() > static_cast<std::size_t>(kKeyLength)) {
    ++processed.tooLong;
  } else {
    processed.spellings.push_back(std::move(spelling));
  }
}

ProcessedDefinition ProcessDefinition(std::string_view text, const EntryLabels& labels) {
  const SourceDefinition definition = ParseDefinition(text);
  ProcessedDefinition processed;
  AcceptSpelling(definition.headline.headword, processed);
  for (const Variant& variant : definition.headline.variants) AcceptSpelling(variant.written, processed);
  if (!processed.spellings.empty()) processed.sense = RenderSense(definition, labels, processed.missing);
  return processed;
}

void Absorb(ProcessedDefinition&& processed, KeywordTable& table, BuildSummary& summary) {
  summary.skippedTooLong += processed.tooLong;
  summary.skippedUnencodable += processed.unencodable;
  summary.skippedEmpty += processed.empty;
  if (processed.spellings.empty()) return;
  summary.unencodableCharacters += processed.missing.count;
  for (const auto& [symbol, count] : processed.missing.symbols) summary.unencodableSymbols[symbol] += count;
  ++summary.definitions;
  const std::uint32_t sense = table.AddSense(std::move(processed.sense));
  for (const std::string& spelling : processed.spellings) {
    if (!table.AddSpelling(MakeKeyForm(spelling), sense)) ++summary.merged;
  }
}

unsigned WorkerThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Runs job(part) for parts 0 .. count - 1, part 0 on the calling thread; rethrows the
// first failure after all have ended.
void RunInParallel(unsigned count, const std::function<void(unsigned)>& job) {
  std::vector<std::exception_ptr> failures(count);
  std::vector<std::thread> threads;
  for (unsigned part = 1; part < count; ++part) {
    threads.emplace_back([&, part] {
      try {
        job(part);
      } catch (...) {
        failures[part] = std::current_exception();
      }
    });
  }
  try {
    job(0);
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void ReadSource(const DictdSource& source, Direction direction, KeywordTable& table, BuildSummary& summary,
                ProgressBar& progress) {
  const std::vector<DictdIndexEntry> index = ParseDictdIndex(ReadTextFile(source.index));
  const auto definitions = DefinitionsOf(index);
  if (definitions.empty()) throw BuildError(source.index.string() + " lists no definitions");
  const EntryLabels& labels = direction == Direction::englishGerman ? kEnglishLabels : kGermanLabels;
  const unsigned parts = WorkerThreads();
  std::vector<std::vector<ProcessedDefinition>> processed(parts);
  std::atomic<std::size_t> done{0};
  progress.Begin("reading", definitions.size());
  RunInParallel(parts, [&](unsigned part) {
    // Each part reads its own contiguous run of the file through its own chunk cache.
    DictText dict(source.dict);
    const std::size_t begin = definitions.size() * part / parts;
    const std::size_t end = definitions.size() * (part + 1) / parts;
    processed[part].reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
      processed[part].push_back(ProcessDefinition(dict.Read(definitions[i].first, definitions[i].second), labels));
      if (++done % 1024 == 0 && part == 0) progress.Update(done);
    }
  });
  progress.End();
  for (std::vector<ProcessedDefinition>& part : processed) {
    for (ProcessedDefinition& definition : part) Absorb(std::move(definition), table, summary);
    part = {};
  }
}

// Writes the entry text file and the offset file.
void WriteTexts(const std::vector<CompiledKeyword>& keywords, const fs::path& textPath, const fs::path& offsetPath,
                BuildSummary& summary, ProgressBar& progress) {
  File textFile = OpenForWriting(textPath);
  BlockWriter blocks(textFile.get());
  for (const CompiledKeyword& keyword : keywords) blocks.Add(keyword.text);
  blocks.Finish(WorkerThreads(), [&](std::size_t done, std::size_t total) {
    if (done == 1) progress.Begin("writing", total);
    progress.Update(done);
  });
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

// Every keyword's text, laid out in parallel runs of the key order.
std::vector<CompiledKeyword> LayOutTexts(const KeywordTable& table, BuildSummary& summary) {
  std::vector<std::pair<const std::string*, const Keyword*>> entries;
  entries.reserve(table.Keywords().size());
  for (const auto& [key, keyword] : table.Keywords()) entries.emplace_back(&key, &keyword);
  std::vector<CompiledKeyword> keywords(entries.size());
  std::atomic<std::size_t> truncated{0};
  const unsigned parts = WorkerThreads();
  RunInParallel(parts, [&](unsigned part) {
    std::vector<const RenderedSense*> senses;
    for (std::size_t i = entries.size() * part / parts; i < entries.size() * (part + 1) / parts; ++i) {
      senses.clear();
      for (std::uint32_t sense : entries[i].second->senses) senses.push_back(&table.Sense(sense));
      FittedText fitted = FitEntryText(senses);
      if (fitted.shortened) ++truncated;
      keywords[i] = {*entries[i].first, entries[i].second->CapitalCount(), std::move(fitted.text)};
    }
  });
  summary.truncated += truncated;
  summary.keywords = keywords.size();
  return keywords;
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
  KeywordTable table;
  ReadSource(source, direction, table, summary, progress);
  return LayOutTexts(table, summary);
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
  KeywordTable table;
  ReadSource(options.source, options.direction, table, summary, progress);
  const fs::path textPath = DataSetFile(temporary.Path(), names.entryTextFile);
  const fs::path offsetPath = DataSetFile(temporary.Path(), names.offsetFile);
  const fs::path indexPath = DataSetFile(temporary.Path(), names.keywordIndex);
  // The index needs only the keys: it is written while the texts are laid out and
  // compressed.
  std::vector<const std::string*> keys;
  keys.reserve(table.Keywords().size());
  for (const auto& entry : table.Keywords()) keys.push_back(&entry.first);
  std::exception_ptr indexFailure;
  std::thread indexWriter([&] {
    try {
      WriteKeywordIndex(indexPath.string(), keys);
    } catch (...) {
      indexFailure = std::current_exception();
    }
  });
  try {
    WriteTexts(LayOutTexts(table, summary), textPath, offsetPath, summary, progress);
  } catch (...) {
    indexWriter.join();
    throw;
  }
  indexWriter.join();
  if (indexFailure) std::rethrow_exception(indexFailure);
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
