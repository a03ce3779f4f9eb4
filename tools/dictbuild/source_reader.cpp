#include "tools/dictbuild/source_reader.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "parlino/dataset/folded_form.h"
#include "parlino/dataset/keyword_index.h"
#include "parlino/phonetic/phonetic.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/check/whole_file.h"
#include "tools/dictbuild/dict_text.h"
#include "tools/dictbuild/dictd_index.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/rendered_sense.h"
#include "tools/dictbuild/source_definition.h"
#include "tools/dictbuild/text_encoder.h"

namespace fs = std::filesystem;

namespace parlino::dictbuild {
namespace {

using dataset::Direction;

// A definition the index points at, with the index words that point at it.
struct IndexedDefinition {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::vector<std::string> words;  // UTF-8, as the index folds them
};

// The distinct definitions the index points at, in file order.
std::vector<IndexedDefinition> DefinitionsOf(std::vector<DictdIndexEntry> index) {
  std::erase_if(index,
                [](const DictdIndexEntry& entry) { return IsDictdInformationWord(entry.word) || entry.length == 0; });
  std::stable_sort(index.begin(), index.end(), [](const DictdIndexEntry& a, const DictdIndexEntry& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
  });
  std::vector<IndexedDefinition> definitions;
  for (DictdIndexEntry& entry : index) {
    if (definitions.empty() || definitions.back().offset != entry.offset || definitions.back().length != entry.length) {
      definitions.push_back({entry.offset, entry.length, {}});
    }
    std::vector<std::string>& words = definitions.back().words;
    if (!entry.word.empty() && std::find(words.begin(), words.end(), entry.word) == words.end()) {
      words.push_back(std::move(entry.word));
    }
  }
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
  bool fellBack = false;  // an index word matched no spelling of the headline
};

// The spelling as a keyword: cp1252, spaces collapsed; nullopt (counted) when it is empty,
// too long, or holds a character the keyword field cannot show as written: one that cp1252
// lacks, a phonetic code, or the '<' of a tag list left by a headline the parser could not
// split.
std::optional<std::string> KeywordSpelling(std::string_view utf8, Spellings& spellings) {
  Unencodable missing;
  const std::string spelling = NormalisedSpelling(EncodeCp1252(utf8, missing));
  const bool phonetic = std::any_of(spelling.begin(), spelling.end(),
                                    [](char c) { return phonetic::IsPhoneticCode(static_cast<std::uint8_t>(c)); });
  if (missing.count > 0 || phonetic || spelling.find('<') != std::string::npos) {
    ++spellings.unencodable;
  } else if (spelling.empty()) {
    ++spellings.empty;
  } else if (spelling.size() > static_cast<std::size_t>(dataset::kKeywordKeyLength)) {
    ++spellings.tooLong;
  } else {
    return spelling;
  }
  return std::nullopt;
}

// The headword and the variants of the headline; then every index word that none of them
// folds to (a headline whose syntax hid that spelling, or one too long for a key), in the
// index's folded form. A headline the encoding cannot write gives no keywords at all.
Spellings SpellingsOf(std::string_view text, const std::vector<std::string>& indexWords) {
  const Headline headline = ParseHeadline(text.substr(0, text.find('\n')));
  Spellings spellings;
  std::vector<std::string> folded;
  const auto accept = [&](std::string_view utf8) {
    if (auto spelling = KeywordSpelling(utf8, spellings)) {
      folded.push_back(dataset::FoldedForm(*spelling));
      spellings.accepted.push_back(dataset::MakeKeyForm(*spelling));
    }
  };
  accept(headline.headword);
  for (const Variant& variant : headline.variants) accept(variant.written);
  if (spellings.accepted.empty() && spellings.tooLong == 0) return spellings;
  for (const std::string& word : indexWords) {
    Unencodable missing;
    const std::string encoded = EncodeCp1252(word, missing);
    if (missing.count > 0 || encoded.size() > static_cast<std::size_t>(dataset::kKeywordKeyLength)) continue;
    const std::string wordFolded = dataset::FoldedForm(encoded);
    if (wordFolded.empty() || std::find(folded.begin(), folded.end(), wordFolded) != folded.end()) continue;
    spellings.fellBack = true;
    accept(word);
  }
  return spellings;
}

}  // namespace

SourceTexts ReadKeywords(const DictdSource& source, Direction direction, KeywordTable& table, BuildSummary& summary,
                         ProgressBar& progress) {
  const auto definitions = DefinitionsOf(ParseDictdIndex(ReadWholeFile<std::string>(source.index)));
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
      texts[i] = dict.Read(definitions[i].offset, definitions[i].length);
      spellings[i] = SpellingsOf(texts[i], definitions[i].words);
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
    if (spellings[i].fellBack) ++summary.fellBackToIndexWord;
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
