/*
 * Splits one definition into its parts by line layout and punctuation. ParseDefinition gives the
 * first line to ParseHeadline and sorts the later non-blank lines by indent and opening
 * characters. In a headline the tag list comes off first, then a pronunciation is sought, and the
 * groups behind it pass through ParseVariantGroups, SplitVariantList and ParseVariant. The helpers
 * work on views into the caller's text, and syntax that does not match raises no error but gets a
 * looser reading.
 */
#include "tools/dictbuild/source_definition.h"

#include <optional>

namespace parlino::dictbuild {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A trailing " <tags>" (any text without angle brackets) taken off text into grammar.
std::string_view TakeTrailingTags(std::string_view text, std::string& grammar) {
  text = Trim(text);
  if (text.empty() || text.back() != '>') return text;
  const std::size_t open = text.rfind('<');
  // The bracket must open the text or follow a space or comma; in "a<b>" it belongs to the word,
  // and the text comes back whole with grammar untouched.
  if (open == std::string_view::npos || (open > 0 && text[open - 1] != ' ' && text[open - 1] != ',')) return text;
  const std::string_view tags = text.substr(open + 1, text.size() - open - 2);
  if (tags.find('>') != std::string_view::npos) return text;
  grammar = std::string(Trim(tags));
  return Trim(text.substr(0, open));
}

// One item of a variant list: "[label] written /pron/ <tags>".
Variant ParseVariant(std::string_view text) {
  Variant variant;
  text = TakeTrailingTags(text, variant.grammar);
  // Several labels may precede the spelling and are gathered with spaces between them: "[a] [b]
  // word" gives the label "[a] [b]". An unclosed bracket stays in the spelling.
  while (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) break;
    variant.label += (variant.label.empty() ? "" : " ") + std::string(text.substr(0, close + 1));
    text = Trim(text.substr(close + 1));
  }
  if (text.size() > 2 && text.back() == '/') {
    // The search starts before the closing slash, so it finds the opening one. That slash must
    // follow a space, which keeps a spelling such as "and/or/" whole.
    const std::size_t open = text.rfind('/', text.size() - 2);
    if (open != std::string_view::npos && open > 0 && text[open - 1] == ' ') {
      variant.pronunciation = std::string(text.substr(open + 1, text.size() - open - 2));
      text = Trim(text.substr(0, open));
    }
  }
  variant.written = std::string(text);
  return variant;
}

// The items of a list split at the commas outside brackets, angle brackets and
// pronunciations.
std::vector<std::string_view> SplitVariantList(std::string_view list) {
  std::vector<std::string_view> items;
  int depth = 0;
  bool inPronunciation = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    // A slash opens a pronunciation only at the start or after a space, so the one in "and/or"
    // does not hide the commas behind it. Once inside, any slash closes it.
    if (c == '/' && (inPronunciation || i == 0 || list[i - 1] == ' ')) {
      inPronunciation = !inPronunciation;
    } else if (!inPronunciation && (c == '(' || c == '<' || c == '[')) {
      ++depth;
    } else if (!inPronunciation && (c == ')' || c == '>' || c == ']')) {
      --depth;
    } else if (c == ',' && depth == 0 && !inPronunciation) {
      items.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last item has no comma after it. Items are still untrimmed here; ParseVariant trims them.
  items.push_back(list.substr(start));
  return items;
}

// The parenthesised groups that follow the pronunciation; nullopt when rest holds
// anything else.
std::optional<std::vector<Variant>> ParseVariantGroups(std::string_view rest) {
  std::vector<Variant> variants;
  for (rest = Trim(rest); !rest.empty(); rest = Trim(rest)) {
    if (rest.front() != '(') return std::nullopt;
    int depth = 0;
    std::size_t close = 0;
    // Finds the parenthesis that matches the first one, counting nested pairs: in "(a (b))" it is
    // at index 6, not 5. Index 0 holds the opening parenthesis, so a close of 0 can stand for not
    // found.
    for (std::size_t i = 0; i < rest.size() && close == 0; ++i) {
      if (rest[i] == '(') ++depth;
      if (rest[i] == ')' && --depth == 0) close = i;
    }
    if (close == 0) return std::nullopt;
    bool first = true;
    for (std::string_view item : SplitVariantList(rest.substr(1, close - 1))) {
      Variant variant = ParseVariant(item);
      // An empty item leaves first set, so in "(, a)" the spelling a still starts the group.
      if (variant.written.empty()) continue;
      variant.joinsPrevious = !first;
      first = false;
      variants.push_back(std::move(variant));
    }
    rest.remove_prefix(close + 1);
  }
  return variants;
}

// Counts spaces only; a leading tab gives an indent of 0.
std::size_t Indent(std::string_view line) {
  std::size_t spaces = 0;
  while (spaces < line.size() && line[spaces] == ' ') ++spaces;
  return spaces;
}

// `"phrase"  - translation`
Example ParseExample(std::string_view text) {
  text = Trim(text);
  // The marker is five characters long, hence the split + 5 below. In "a"  - b it is found at
  // index 2, giving the phrase a and the translation b. Without it the whole text, quotes
  // included, becomes the phrase.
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
  // Blank items are dropped, and an opening brace without a closing one ends the scan with the
  // items found so far.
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
  line = TakeTrailingTags(line, headline.grammar);
  // The first slash pair after a space that holds no slash and is followed by the end or
  // by " (": groups that do not parse (an emoticon such as "(:-))") are left out.
  std::optional<Headline> unparsedGroups;
  // In "km / h /x/" the first candidate pair encloses " h " and is followed by "x/", so it is
  // passed over. The next search begins one character on and finds /x/, which leaves "km / h" as
  // the headword.
  for (std::size_t open = line.find(" /"); open != std::string_view::npos; open = line.find(" /", open + 1)) {
    const std::size_t close = line.find('/', open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view rest = line.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(" (")) continue;
    Headline candidate = headline;
    candidate.headword = std::string(Trim(line.substr(0, open)));
    candidate.pronunciation = std::string(line.substr(open + 2, close - open - 2));
    if (auto variants = ParseVariantGroups(rest)) {
      candidate.variants = std::move(*variants);
      return candidate;
    }
    // Only the first such candidate is kept, and the loop goes on because a later pair may still
    // have groups that parse.
    if (!unparsedGroups) unparsedGroups = std::move(candidate);
  }
  if (unparsedGroups) return *unparsedGroups;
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
    // The first line is the headline even when it is blank; blank lines are skipped only after it.
    if (first) {
      definition.headline = ParseHeadline(line);
      first = false;
      continue;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) continue;
    // The indent is measured on the untrimmed line, as trimming removes the spaces it counts.
    const std::size_t indent = Indent(line);
    if (indent >= 2 && trimmed.starts_with("Note:")) {
      const std::string_view note = Trim(trimmed.substr(5));
      if (!note.empty()) definition.notes.emplace_back(note);
    } else if (indent >= 2 && trimmed.front() == '"') {
      definition.examples.push_back(ParseExample(trimmed));
    } else if (indent >= 1 && (trimmed.starts_with("Synonyms:") || trimmed.starts_with("Synonym:"))) {
      // The label needs no stripping, because BracedItems ignores text outside braces.
      AppendItems(definition.synonyms, trimmed);
    } else if (indent >= 1 && trimmed.starts_with("see:")) {
      AppendItems(definition.references, trimmed);
    } else {
      // Whatever matches no form above is a translation, including a quoted line indented by fewer
      // than two spaces or a "see:" line with no indent.
      definition.translations.emplace_back(trimmed);
    }
  }
  return definition;
}

}  // namespace parlino::dictbuild
