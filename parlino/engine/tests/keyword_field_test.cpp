/*
 * Checks how text typed by the user becomes a keyword or a search text, and how a key found in the
 * index becomes text again. Typed text is trimmed at its ends, lowered in its first five
 * characters and cut to 49, with variations for the proofing searches. Found keys go the other
 * way, from a space-padded buffer through a cut at 50 to the text without its padding. The cases
 * are tables of single-byte strings, so accented letters appear as hex escapes.
 */
#include "parlino/engine/keyword_field.h"
#include "parlino/engine/key_buffer.h"

#include <gtest/gtest.h>

namespace parlino::engine {
namespace {

TEST(KeyForm, TrimWordKeepsLettersDigitsBracketsAndWildcards) {
  // The codes \xD7 and \xF7 lie among the accented letters from \xC0 to \xFF, so a plain range
  // test would wrongly keep them. Trimming works on the ends only, which is why the space in "(to)
  // go" stays.
  const std::pair<std::string, std::string> cases[] = {
      {"..house,", "house"},
      {"(to) go", "(to) go"},
      {"(house),", "(house)"},
      {" \xDF"
       "e\xA7 ",
       "\xDF"
       "e"},  // ß kept, § removed
      {"12,-", "12"},
      {"*ouse?", "*ouse?"},
      {"\"caf\xE9\",", "caf\xE9"},  // every letter of the Windows character set
      {"pass\xE9.", "pass\xE9"},
      {"(r\xE9sum\xE9)", "(r\xE9sum\xE9)"},
      {"MP3!", "MP3"},  // and the digits
      {"A4", "A4"},
      {"-3D-", "3D"},
      {"\xAB\x8Aibenik\xBB", "\x8Aibenik"},  // « Š » : Š a letter, the guillemets not
      {"\xD7 \xF7", ""},                     // × and ÷ are signs
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trimmed, TrimWord(text)) << text;
}

TEST(KeyForm, KeywordFieldLowersTheFirstFiveUnlessAnUmlautLeads) {
  const std::pair<std::string, std::string> cases[] = {
      {"USA", "usa"},
      {"HOUSEHOLD", "houseHOLD"},
      {"McDonald", "mcdonald"},
      {"\xC4PFEL", "\xC4PFEL"},  // Ä: nothing lower-cased
      {"\xD6L", "\xD6L"},
      {"\xDC"
       "BER",
       "\xDC"
       "BER"},
      {"CAF\xC9S", "caf\xE9s"},  // É is lower-cased by ANSI rules
      {"  Haus, ", "haus"},
  };
  for (const auto& [field, search] : cases) EXPECT_EQ(search, SearchTextFromField(field)) << field;
  EXPECT_EQ(std::string(49, 'a'), SearchTextFromField(std::string(60, 'a')));
  EXPECT_EQ("House", KeywordFromField(" House."));
}

TEST(KeyForm, ProofingSearchesLowerTheFirstFiveAndOnlyTheSynonymSearchTrims) {
  struct Case {
    std::string field;
    std::string synonyms;
    std::string others;
  } cases[] = {
      {"Haus", "haus", "haus"},
      {" H?us* ", "h?us*", " h?us* "},
      {"\xC4PFEL", "\xE4pfel", "\xE4pfel"},  // an umlaut is lowered like any letter
      {"HOUSEHOLD.", "houseHOLD", "houseHOLD."},
  };
  for (const Case& c : cases) {
    // With true the ends are trimmed as well, so "HOUSEHOLD." loses its full stop; with false it
    // stays, as do outer spaces.
    EXPECT_EQ(c.synonyms, ProofingTextFromField(c.field, true)) << c.field;
    EXPECT_EQ(c.others, ProofingTextFromField(c.field, false)) << c.field;
  }
  EXPECT_EQ(std::string(49, 'a'), ProofingTextFromField(std::string(60, 'a'), false));
}

TEST(KeyForm, FoundKeysAreCutAtFiftyAndLoseTheirPadding) {
  EXPECT_EQ("house", TrimFoundKey(MakeKeyBuffer("house")));
  const std::string longKey(70, 'x');
  EXPECT_EQ(std::string(50, 'x'), TrimFoundKey(MakeKeyBuffer(longKey)));
  KeyBuffer withNul = MakeKeyBuffer("ab");
  withNul[1] = '\0';
  EXPECT_EQ("a", TrimFoundKey(withNul));
  // Spaces inside a key stay wherever they fall; only the padding after it goes.
  const struct {
    // The cut comes before the trimming: 42 y and 8 spaces fill all 50 places, the z falls away,
    // and the spaces, now at the end, go too. A key's own trailing space cannot be told from
    // padding and is lost.
    std::string key, shown;
  } padded[] = {
      {"", ""},
      {std::string(9, ' ') + "x", std::string(9, ' ') + "x"},
      {"to go" + std::string(37, ' ') + "on", "to go" + std::string(37, ' ') + "on"},
      {std::string(42, 'y') + std::string(8, ' ') + "z", std::string(42, 'y')},  // cut before the z
      {std::string(49, 'y') + " ", std::string(49, 'y')},
  };
  for (const auto& c : padded) EXPECT_EQ(c.shown, TrimFoundKey(MakeKeyBuffer(c.key))) << '"' << c.key << '"';
  // "to go" takes places 0 to 4, so padding starts at 5 and runs up to the closing NUL in the last
  // place.
  const KeyBuffer key = MakeKeyBuffer("to go");
  EXPECT_EQ(' ', key[5]);
  EXPECT_EQ(' ', key[kKeyBufferSize - 2]);
  EXPECT_EQ('\0', key[kKeyBufferSize - 1]);
}

}  // namespace
}  // namespace parlino::engine
