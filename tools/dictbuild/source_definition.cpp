#include "tools/dictbuild/source_definition.h"

#include <optional>

#include "tools/dictbuild/grammar_labels.h"

namespace parlino::dictbuild {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// "written /pron/" or "written".
Variant SplitPronunciation(std::string_view text) {
  text = Trim(text);
  const std::size_t open = text.find(" /");
  if (open != std::string_view::npos && text.size() > open + 2 && text.back() == '/') {
    return {std::string(Trim(text.substr(0, open))), std::string(text.substr(open + 2, text.size() - open - 3))};
  }
  return {std::string(text), {}};
}

// The parenthesised variants that follow the pronunciation; nullopt when rest holds
// anything else.
std::optional<std::vector<Variant>> ParseVariants(std::string_view rest) {
  std::vector<Variant> variants;
  for (rest = Trim(rest); !rest.empty(); rest = Trim(rest)) {
    if (rest.front() != '(') return std::nullopt;
    int depth = 0;
    std::size_t close = 0;
    for (std::size_t i = 0; i < rest.size() && close == 0; ++i) {
      if (rest[i] == '(') ++depth;
      if (rest[i] == ')' && --depth == 0) close = i;
    }
    if (close == 0) return std::nullopt;
    Variant variant = SplitPronunciation(rest.substr(1, close - 1));
    if (!variant.written.empty()) variants.push_back(std::move(variant));
    rest.remove_prefix(close + 1);
  }
  return variants;
}

std::size_t Indent(std::string_view line) {
  std::size_t spaces = 0;
  while (spaces < line.size() && line[spaces] == ' ') ++spaces;
  return spaces;
}

// `"phrase"  - translation`
Example ParseExample(std::string_view text) {
  text = Trim(text);
  const std::size_t split = text.find("\"  - ");
  if (text.size() >= 2 && text.front() == '"' && split != std::string_view::npos && split > 0) {
    return {std::string(Trim(text.substr(1, split - 1))), std::string(Trim(text.substr(split + 5)))};
  }
  return {std::string(text), {}};
}

void AppendItems(std::vector<std::string>& to, std::string_view text) {
  for (std::string& item : BracedItems(text)) to.push_back(std::move(item));
}

}  // namespace

std::vector<std::string> BracedItems(std::string_view text) {
  std::vector<std::string> items;
  std::size_t at = 0;
  while ((at = text.find('{', at)) != std::string_view::npos) {
    const std::size_t close = text.find('}', at + 1);
    if (close == std::string_view::npos) break;
    const std::string_view item = Trim(text.substr(at + 1, close - at - 1));
    if (!item.empty()) items.emplace_back(item);
    at = close + 1;
  }
  return items;
}

Headline ParseHeadline(std::string_view line) {
  Headline headline;
  line = Trim(line);
  if (line.size() > 2 && line.back() == '>') {
    const std::size_t open = line.rfind(" <");
    if (open != std::string_view::npos && IsGrammarTagList(line.substr(open + 2, line.size() - open - 3))) {
      headline.grammar = std::string(line.substr(open + 2, line.size() - open - 3));
      line = Trim(line.substr(0, open));
    }
  }
  for (std::size_t open = line.find(" /"); open != std::string_view::npos; open = line.find(" /", open + 1)) {
    for (std::size_t close = line.find('/', open + 2); close != std::string_view::npos; close = line.find('/', close + 1)) {
      if (auto variants = ParseVariants(line.substr(close + 1))) {
        headline.headword = std::string(Trim(line.substr(0, open)));
        headline.pronunciation = std::string(line.substr(open + 2, close - open - 2));
        headline.variants = std::move(*variants);
        return headline;
      }
    }
  }
  headline.headword = std::string(line);
  return headline;
}

SourceDefinition ParseDefinition(std::string_view text) {
  SourceDefinition definition;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      definition.headline = ParseHeadline(line);
      first = false;
      continue;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) continue;
    const std::size_t indent = Indent(line);
    if (indent >= 2 && trimmed.starts_with("Note:")) {
      const std::string_view note = Trim(trimmed.substr(5));
      if (!note.empty()) definition.notes.emplace_back(note);
    } else if (indent >= 2 && trimmed.front() == '"') {
      definition.examples.push_back(ParseExample(trimmed));
    } else if (indent >= 1 && (trimmed.starts_with("Synonyms:") || trimmed.starts_with("Synonym:"))) {
      AppendItems(definition.synonyms, trimmed);
    } else if (indent >= 1 && trimmed.starts_with("see:")) {
      AppendItems(definition.references, trimmed);
    } else {
      definition.translations.emplace_back(trimmed);
    }
  }
  return definition;
}

}  // namespace parlino::dictbuild
