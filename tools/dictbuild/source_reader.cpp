#include "tools/dictbuild/source_reader.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/dict_text.h"
#include "tools/dictbuild/dictd_index.h"
#include "tools/dictbuild/index_writer.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/rendered_sense.h"
#include "tools/dictbuild/source_definition.h"
#include "tools/dictbuild/text_encoder.h"

namespace fs = std::filesystem;

namespace parlino::dictbuild {
namespace {

using engine::Direction;

std::string ReadTextFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildError("cannot open " + path.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw BuildError("cannot read " + path.string());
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

}  // namespace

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

}  // namespace parlino::dictbuild
