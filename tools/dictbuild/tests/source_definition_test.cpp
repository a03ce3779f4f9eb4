/*
 * Checks how source text is taken apart and how its grammar tags are shortened. ParseHeadline is
 * tested on single lines, ParseDefinition on a whole entry, and GrammarLabel and CleanTranslation
 * on the tag lists and translation lines such entries contain. The headline and grammar tests run
 * tables of cases and print the input with a failure, so a new form needs only a new row.
 */
#include <gtest/gtest.h>

#include "support/spelling.h"
#include "tools/dictbuild/grammar_labels.h"
#include "tools/dictbuild/source_definition.h"

namespace parlino::dictbuild {
namespace {

using testing::Spelling;

// The rows mark where a headword ends: the slash in "and/or" opens no pronunciation, "(alone)"
// stands before the pronunciation and stays in the headword, and "<b>" is no grammar because text
// follows it. An empty line gives an empty headline.
TEST(Headline, SplitsHeadwordPronunciationVariantsAndGrammar) {
  struct Case {
    const char* line;
    Headline expected;
  } cases[] = {
      {"house /hˈaʊs/", {"house", "hˈaʊs", {}, ""}},
      {"Haus /hˈaʊs/ <neut, n, sg>", {"Haus", "hˈaʊs", {}, "neut, n, sg"}},
      {"United States of America /juːnˈaɪtɪd/ (USA /jˌuːˌɛsˈeɪ/)",
       {"United States of America", "juːnˈaɪtɪd", {Spelling("USA", "jˌuːˌɛsˈeɪ")}, ""}},
      {"Dollar-Zeichen /dɔlˈɑːɾ/ ($) <neut, n, sg>", {"Dollar-Zeichen", "dɔlˈɑːɾ", {Spelling("$")}, "neut, n, sg"}},
      {"and/or /ˈand ɔː/", {"and/or", "ˈand ɔː", {}, ""}},
      {"He has a day off. /hiː hɐz/", {"He has a day off.", "hiː hɐz", {}, ""}},
      {"no pronunciation here", {"no pronunciation here", "", {}, ""}},
      {"stay in (alone) /steɪ/ <v>", {"stay in (alone)", "steɪ", {}, "v"}},
      {"a <b> c", {"a <b> c", "", {}, ""}},
      {"", {"", "", {}, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ParseHeadline(c.line)) << c.line;
}

// Headlines of the FreeDict sources whose variant lists, labels and tags once ended up in
// keywords: each spelling and only the spelling is taken.
TEST(Headline, SplitsVariantListsLabelsAndUnknownTags) {
  // Rows list the spellings in source order with repeats kept, as "babysat" twice. The empty item
  // after the comma in the "p. A." list adds none, and neither does the smiley in "(:-))".
  struct Case {
    const char* line;
    const char* headword;
    std::vector<const char*> spellings;  // of the variants
    const char* grammar;
  } cases[] = {
      {"eat /ˈiːt/ (ate /ˈeɪt/ <>, eaten /ˈiːtən/ <>) <v>", "eat", {"ate", "eaten"}, "v"},
      {"go /ɡˈəʊ/ (went /wˈɛnt/ <>, gone /ɡˈɒn/ <>) <v>", "go", {"went", "gone"}, "v"},
      {"babysit /bˈeɪbɪsˌɪt/ (babysat /bˈeɪbɪsˌat/ <>, babysat /bˈeɪbɪsˌat/ <>) <v>",
       "babysit",
       {"babysat", "babysat"},
       "v"},
      {"swing /swˈɪŋ/ (swung /swˈʌŋ/ <>,  [obs.]  swang /swˈɒŋ/ <>, swung /swˈʌŋ/ <>) <v>",
       "swing",
       {"swung", "swang", "swung"},
       "v"},
      {"per Adresse /pɛɾ adɾˈɛsə/ (p. A. /pˈeː ˈɑː/, ) (p. Adr. /pˈeː ˈadɾ/)", "per Adresse", {"p. A.", "p. Adr."}, ""},
      {"Abbau (von Sand, Kies, Steinen) im Tagebau /abˈaʊ fɔn zˈant kˈiːs ʃtˈaɪnən ɪm tˈɑɡeːbˌaʊ/ <n>",
       "Abbau (von Sand, Kies, Steinen) im Tagebau",
       {},
       "n"},
      {"forward slash / /fˈɔːwəd slˈaʃ/", "forward slash /", {}, ""},
      {"Atlantis /atlˈantɪs/ <prop>", "Atlantis", {}, "prop"},
      {"Weimar Republic /vˈaɪmɑː/ <prop, hist>", "Weimar Republic", {}, "prop, hist"},
      {"smily /smˈaɪli/ (:-))", "smily", {}, ""},
      {"body jewellery / jewelry /bˈɒdi dʒˈuːəlɹi dʒˈuːəlɹi/", "body jewellery / jewelry", {}, ""},
  };
  for (const Case& c : cases) {
    const Headline headline = ParseHeadline(c.line);
    EXPECT_EQ(c.headword, headline.headword) << c.line;
    std::vector<std::string> spellings;
    for (const Variant& variant : headline.variants) spellings.push_back(variant.written);
    // The expected spellings become strings first, so that text and not pointers is compared.
    EXPECT_EQ(std::vector<std::string>(c.spellings.begin(), c.spellings.end()), spellings) << c.line;
    EXPECT_EQ(c.grammar, headline.grammar) << c.line;
  }
  // Index 3 is the swing row, so a row put in before it would shift this index.
  const Headline swing = ParseHeadline(cases[3].line);
  EXPECT_EQ("[obs.]", swing.variants[1].label);
  // swung opens the list, while swang comes after a comma in the same parentheses and so joins it.
  EXPECT_TRUE(swing.variants[1].joinsPrevious);
  EXPECT_FALSE(swing.variants[0].joinsPrevious);
}

// Lines of one kind are gathered wherever they stand: the note after the blank line joins the one
// under the translation. Translations keep their tags here, since CleanTranslation is a separate
// step.
TEST(Definition, SortsLinesByKind) {
  const SourceDefinition definition = ParseDefinition(
      "Eel /ˈiːl/\n"
      "Aal <masc> [cook.]\n"
      "         Note: auf der Speisekarte\n"
      "      \"Eel au bleu\"  - Aal blau, blauer Aal\n"
      "      \"no translation\"\n"
      "   Synonyms: {eel}, {Jellied Eel}\n"
      " see: {Jellied Eel}\n"
      "\n"
      "         Note: on a menu\n");
  EXPECT_EQ("Eel", definition.headline.headword);
  EXPECT_EQ(std::vector<std::string>{"Aal <masc> [cook.]"}, definition.translations);
  EXPECT_EQ((std::vector<std::string>{"auf der Speisekarte", "on a menu"}), definition.notes);
  // A wrong count has to stop the test, because the next lines index into the vector.
  ASSERT_EQ(2u, definition.examples.size());
  EXPECT_EQ("Eel au bleu", definition.examples[0].phrase);
  EXPECT_EQ("Aal blau, blauer Aal", definition.examples[0].translation);
  // Without a dash and a translation the line is kept as the phrase, quotation marks included.
  EXPECT_EQ("\"no translation\"", definition.examples[1].phrase);
  EXPECT_EQ((std::vector<std::string>{"eel", "Jellied Eel"}), definition.synonyms);
  EXPECT_EQ(std::vector<std::string>{"Jellied Eel"}, definition.references);
}

TEST(Definition, BracedItemsIgnoreUnclosedBraces) {
  // Blanks inside the braces are trimmed, and "{d" is dropped because nothing closes it.
  EXPECT_EQ((std::vector<std::string>{"a", "b c"}), BracedItems("see: {a}, { b c }, {d"));
  EXPECT_TRUE(BracedItems("none").empty());
}

// The tags n and sg add nothing to a gender, and n alone gives an empty label. Repeats collapse,
// as "adj, adj" to "adj", while a verb tagged both ways gives "vi,vt". An unknown tag list comes
// back unchanged.
TEST(Grammar, LabelsOfTagLists) {
  struct Case {
    const char* tags;
    const char* label;
  } cases[] = {
      {"masc", "m"},
      {"neut, n, sg", "n"},
      {"fem, n, sg", "f"},
      {"pl", "pl"},
      {"v, trans", "vt"},
      {"v, intr", "vi"},
      {"v, refl", "vr"},
      {"v", "v"},
      {"v, intr, v, trans", "vi,vt"},
      {"masc, fem, n, sg", "m,f"},
      {"n", ""},
      {"adj, adj", "adj"},
      {"int", "interj"},
      {"", ""},
      {"something else", "something else"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, GrammarLabel(c.tags)) << c.tags;
}

// A tag turns into its label, and one with an empty label, such as <n>, disappears. Spacing is
// repaired too: text glued to a tag is set apart, runs of blanks shrink to one and the blank
// before a comma goes. In "a < b and c > d" the signs stay.
TEST(Grammar, CleanTranslationReplacesTagsAndTidiesSpacing) {
  struct Case {
    const char* line;
    const char* clean;
  } cases[] = {
      {"Geschlecht <neut>, Familie <fem>", "Geschlecht n, Familie f"},
      {"establishment <n>, institution <n>", "establishment, institution"},
      {"[dated] Dummkopf <masc>,  Idiot <masc> [pej.]  [ugs.]", "[dated] Dummkopf m, Idiot m [pej.] [ugs.]"},
      {"chairman <n>chm.,  /tsˌeː/ , chairwoman", "chairman chm., /tsˌeː/, chairwoman"},
      {"a < b and c > d", "a < b and c > d"},
      {"Dollar-Zeichen <neut>$", "Dollar-Zeichen n $"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.clean, CleanTranslation(c.line)) << c.line;
}

}  // namespace
}  // namespace parlino::dictbuild
