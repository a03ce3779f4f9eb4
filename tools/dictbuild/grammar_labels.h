// FreeDict's grammar tags (<masc, n, sg>, <v, trans>, <adj>) as the short labels of a
// printed dictionary (m, vt, adj). Noun and singular marks are dropped: gender and
// plural say it already.
#pragma once

#include <string>
#include <string_view>

namespace parlino::dictbuild {

// Whether text (the content between < and >) is a list of known grammar tags.
bool IsGrammarTagList(std::string_view text);

// The labels of a tag list joined by commas ("m", "vi,vt", ""); the text unchanged when it
// is no tag list.
std::string GrammarLabel(std::string_view tags);

// A translation line with its tags replaced by labels and its spacing tidied.
std::string CleanTranslation(std::string_view line);

}  // namespace parlino::dictbuild
