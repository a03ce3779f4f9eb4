// One definition of a FreeDict dictd database, as its lines arrange it:
//
//   headword /pronunciation/ (variant /pronunciation/) <grammar>
//   translation <grammar>, translation [domain]
//            Note: a note
//         "example"  - its translation
//      Synonyms: {synonym}, {synonym}
//    see: {reference}, {reference}
//
// Only the first line is required; the text is UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlino::dictbuild {

// One spelling in parentheses: "(USA /jˌuːˌɛsˈeɪ/)", or one item of a list such as
// "(ate /ˈeɪt/ <>, eaten /ˈiːtən/ <>)" or "(swung /swˈʌŋ/ <>, [obs.] swang /swˈɒŋ/ <>)".
struct Variant {
  std::string written;
  std::string pronunciation;   // without slashes; may be empty
  std::string grammar;         // the tag list between < and >, as written
  std::string label;           // a bracketed usage label before the spelling, such as "[obs.]"
  bool joinsPrevious = false;  // stands in the same parentheses as the variant before it
  friend bool operator==(const Variant&, const Variant&) = default;
};

// The first line of a definition, split by its syntax:
//   headword /pronunciation/ (variant /pronunciation/ <tags>, ...) (...) <tags>
// The pronunciation is the first slash pair that no slash splits and that is followed only
// by parenthesised groups and a tag list; the headword is everything before it, slashes,
// parentheses and all ("and/or", "stay in (alone)"). A line without such a pronunciation
// keeps its text, less a trailing tag list, as the headword.
struct Headline {
  std::string headword;
  std::string pronunciation;
  std::vector<Variant> variants;  // spellings in parentheses, such as an abbreviation
  std::string grammar;            // the tag list between < and >, as written, known or not
  friend bool operator==(const Headline&, const Headline&) = default;
};

struct Example {
  std::string phrase;
  std::string translation;
};

struct SourceDefinition {
  Headline headline;
  std::vector<std::string> translations;
  std::vector<std::string> notes;
  std::vector<Example> examples;
  std::vector<std::string> synonyms;
  std::vector<std::string> references;
};

Headline ParseHeadline(std::string_view line);
SourceDefinition ParseDefinition(std::string_view text);

// The items of "{a}, {b}, ..." (text outside braces is ignored).
std::vector<std::string> BracedItems(std::string_view text);

}  // namespace parlino::dictbuild
