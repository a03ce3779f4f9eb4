#include "tools/dictbuild/source_reader.h"

#include <atomic>
#include <fstream>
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

using dataset::Direction;

std::string ReadTextFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw BuildError("cannot open " + path.string());
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) throw BuildError("cannot read " + path.string());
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

// One definition's spellings, read ahead of its text: the keys are known, and the index
// can be written, before any text is rendered.
struct Spellings {
  std::vector<dataset::KeyForm> accepted;
  std::size_t tooLong = 0;
  std::size_t unencodable = 0;
  std::size_t empty = 0;
};

void AcceptSpelling(std::string_view utf8, Spellings& spellings) {
  Unencodable missing;
  const std::string spelling = NormalisedSpelling(EncodeCp1252(utf8, missing));
  if (missing.count > 0) {
    ++spellings.unencodable;
  } else if (spelling.empty()) {
    ++spellings.empty;
  } else if (spelling.size() > static_cast<std::size_t>(kKeyLength)) {
    ++spellings.tooLong;
  } else {
    spellings.accepted.push_back(dataset::MakeKeyForm(spelling));
  }
}

Spellings SpellingsOf(std::string_view text) {
  const Headline headline = ParseHeadline(text.substr(0, text.find('\n')));
  Spellings spellings;
  AcceptSpelling(headline.headword, spellings);
  for (const Variant& variant : headline.variants) AcceptSpelling(variant.written, spellings);
  return spellings;
}

}  // namespace

SourceTexts ReadKeywords(const DictdSource& source, Direction direction, KeywordTable& table, BuildSummary& summary,
                         ProgressBar& progress) {
  const std::vector<DictdIndexEntry> index = ParseDictdIndex(ReadTextFile(source.index));
  const auto definitions = DefinitionsOf(index);
  if (definitions.empty()) throw BuildError(source.index.string() + " lists no definitions");
  const unsigned parts = WorkerThreads();
  std::vector<std::string> texts(definitions.size());
  std::vector<Spellings> spellings(definitions.size());
  std::atomic<std::size_t> done{0};
  progress.Begin("reading", definitions.size());
  RunInParallel(parts, [&](unsigned part) {
    // Each part reads its own contiguous run of the file through its own chunk cache.
    DictText dict(source.dict);
    for (std::size_t i = definitions.size() * part / parts; i < definitions.size() * (part + 1) / parts; ++i) {
      texts[i] = dict.Read(definitions[i].first, definitions[i].second);
      spellings[i] = SpellingsOf(texts[i]);
      if (++done % 1024 == 0 && part == 0) progress.Update(done);
    }
  });
  progress.End();
  SourceTexts kept{direction, {}};
  std::vector<Spelling> all;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    summary.skippedTooLong += spellings[i].tooLong;
    summary.skippedUnencodable += spellings[i].unencodable;
    summary.skippedEmpty += spellings[i].empty;
    if (spellings[i].accepted.empty()) continue;
    ++summary.definitions;
    const std::uint32_t sense = table.AddSense({});
    for (dataset::KeyForm& form : spellings[i].accepted) all.push_back({std::move(form), sense});
    kept.texts.push_back(std::move(texts[i]));
  }
  summary.merged += table.SetSpellings(std::move(all));
  return kept;
}

void RenderSenses(SourceTexts&& source, KeywordTable& table, BuildSummary& summary) {
  const EntryLabels& labels = source.direction == Direction::englishGerman ? kEnglishLabels : kGermanLabels;
  const unsigned parts = WorkerThreads();
  std::vector<Unencodable> missing(parts);
  RunInParallel(parts, [&](unsigned part) {
    const std::size_t count = source.texts.size();
    for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
      table.Sense(static_cast<std::uint32_t>(i)) = RenderSense(ParseDefinition(source.texts[i]), labels, missing[part]);
      source.texts[i] = {};
    }
  });
  for (const Unencodable& part : missing) {
    summary.unencodableCharacters += part.count;
    for (const auto& [symbol, count] : part.symbols) summary.unencodableSymbols[symbol] += count;
  }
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

}  // namespace parlino::dictbuild
