// One source definition rendered as cp1252 entry text: its headline and its body lines,
// each line tagged with its kind so that an oversized entry can drop the least useful.
#pragma once

#include <string>
#include <string_view>

#include "tools/dictbuild/source_definition.h"
#include "tools/dictbuild/text_encoder.h"

namespace parlino::dictbuild {

// In the order in which an oversized entry gives them up, last first.
enum class LineKind : char { translation = 'T', note = 'N', example = 'E', synonyms = 'S', references = 'R' };

struct RenderedSense {
  std::string headline;
  std::string body;  // lines "<kind><text>\n", cp1252
};

// The words that introduce synonyms and cross references, in the headwords' language.
struct EntryLabels {
  std::string_view synonyms;
  std::string_view references;
};

inline constexpr EntryLabels kEnglishLabels{"Syn.:", "See:"};
inline constexpr EntryLabels kGermanLabels{"Syn.:", "Siehe:"};

// headword /pronunciation/ (variant /pronunciation/) grammar, in UTF-8.
std::string HeadlineText(const Headline& headline);

RenderedSense RenderSense(const SourceDefinition& definition, const EntryLabels& labels, Unencodable& missing);

}  // namespace parlino::dictbuild
