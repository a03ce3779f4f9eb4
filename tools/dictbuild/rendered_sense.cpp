/*
 * Turns a parsed definition into a headline and a body of tagged lines. RenderSense builds the
 * text in UTF-8 and encodes it piece by piece, passing the same missing record to each encoding
 * step. The body order is fixed by the sequence of its blocks: translations, notes, examples,
 * synonyms, references.
 */
#include "tools/dictbuild/rendered_sense.h"

#include <algorithm>
#include <vector>

#include "tools/dictbuild/grammar_labels.h"

namespace parlino::dictbuild {
namespace {

// Drops repeated items and keeps the first of each, so "a", "b", "a" gives "a; b". The views in
// seen point into items, which stays unchanged meanwhile.
std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  std::vector<std::string_view> seen;
  for (const std::string& item : items) {
    if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
    seen.push_back(item);
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

// Empty text adds nothing, so no line consists of a bare kind tag.
void AddLine(RenderedSense& sense, LineKind kind, std::string_view utf8, Unencodable& missing) {
  if (utf8.empty()) return;
  sense.body += static_cast<char>(kind);
  sense.body += EncodeCp1252(utf8, missing);
  sense.body += '\n';
}

}  // namespace

std::string HeadlineText(const Headline& headline) {
  std::string text = headline.headword;
  if (!headline.pronunciation.empty()) text += " /" + headline.pronunciation + "/";
  for (std::size_t i = 0; i < headline.variants.size(); ++i) {
    const Variant& variant = headline.variants[i];
    // A variant that joins the previous one continues its parentheses, otherwise it opens new
    // ones. Variants a, b (joining) and c come out as " (a, b) (c)".
    text += variant.joinsPrevious ? ", " : " (";
    if (!variant.label.empty()) text += variant.label + " ";
    text += variant.written;
    if (!variant.pronunciation.empty()) text += " /" + variant.pronunciation + "/";
    const std::string label = GrammarLabel(variant.grammar);
    if (!label.empty()) text += " " + label;
    // The closing parenthesis waits until the next variant starts its own group or none is left.
    if (i + 1 == headline.variants.size() || !headline.variants[i + 1].joinsPrevious) text += ")";
  }
  const std::string label = GrammarLabel(headline.grammar);
  if (!label.empty()) text += " " + label;
  return text;
}

RenderedSense RenderSense(const SourceDefinition& definition, const EntryLabels& labels, Unencodable& missing) {
  RenderedSense sense;
  sense.headline = EncodeCp1252(HeadlineText(definition.headline), missing);
  for (const std::string& line : definition.translations)
    AddLine(sense, LineKind::translation, CleanTranslation(line), missing);
  if (!definition.notes.empty()) {
    std::vector<std::string> notes;
    for (const std::string& note : definition.notes) notes.push_back(CleanTranslation(note));
    AddLine(sense, LineKind::note, "(" + Joined(notes, "; ") + ")", missing);
  }
  for (const Example& example : definition.examples) {
    const std::string phrase = CleanTranslation(example.phrase);
    const std::string translation = CleanTranslation(example.translation);
    // An example without a translation is written as the phrase alone, with no dangling dash.
    AddLine(sense, LineKind::example, translation.empty() ? phrase : phrase + " \u2013 " + translation, missing);
  }
  if (!definition.synonyms.empty()) {
    AddLine(sense, LineKind::synonyms, std::string(labels.synonyms) + " " + Joined(definition.synonyms, "; "), missing);
  }
  if (!definition.references.empty()) {
    AddLine(sense, LineKind::references, std::string(labels.references) + " " + Joined(definition.references, "; "),
            missing);
  }
  return sense;
}

}  // namespace parlino::dictbuild
