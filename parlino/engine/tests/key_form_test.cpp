/*
 * Checks the conversions between a keyword as shown and its index key, using plain function calls
 * with no data set open. Forming a key lowers the leading ASCII capitals, and their count lets the
 * shown spelling be rebuilt. Text from the search field follows a lowering rule of its own, and a
 * key taken from a fixed-size buffer loses its padding.
 */
#include "parlino/engine/key_form.h"

#include <gtest/gtest.h>

namespace parlino::engine {
namespace {

TEST(KeyForm, LeadingAsciiCapitalsBecomeSmallAndAreCounted) {
  struct Case {
    std::string keyword, key;
    std::size_t capitals;
  };
  const Case cases[] = {
      {"USA", "usa", 3},
      {"McDonald", "mcDonald", 1},
      {"\xC4pfel", "\xC4pfel", 0},          // Ä is never counted
      {"ABCDEFG", "abcdeFG", 5},            // at most five
      {"house", "house", 0},
      {"AB-CD", "ab-CD", 2},                // stops at the first other character
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.capitals, CountCapitals(c.keyword)) << c.keyword;
    EXPECT_EQ(c.key, KeyFormOf(c.keyword)) << c.keyword;
    // Key and count together must give back the keyword: ABCDEFG becomes abcdeFG with 5, and
    // raising five letters restores it.
    EXPECT_EQ(c.keyword, UpperLeading(c.key, c.capitals)) << c.keyword;
  }
}

TEST(KeyForm, TrimWordKeepsLettersBracketsUmlautsAndWildcards) {
  const std::pair<std::string, std::string> cases[] = {
      {"..house,", "house"},
      {"(to) go", "(to) go"},
      {"(house),", "(house)"},
      {" \xDF" "e\xA7 ", "\xDF" "e"},  // ß kept, § removed
      {"12,-", ""},
      {"*ouse?", "*ouse?"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trimmed, TrimWord(text)) << text;
}

TEST(KeyForm, KeywordFieldLowersTheFirstFiveUnlessAnUmlautLeads) {
  // McDonald gives mcdonald here but mcDonald as a key, because this rule lowers capitals anywhere
  // in the first five characters instead of stopping at the first other character.
  const std::pair<std::string, std::string> cases[] = {
      {"USA", "usa"},
      {"HOUSEHOLD", "houseHOLD"},
      {"McDonald", "mcdonald"},
      {"\xC4PFEL", "\xC4PFEL"},   // Ä: nothing lower-cased
      {"\xD6L", "\xD6L"},
      {"\xDC" "BER", "\xDC" "BER"},
      {"CAF\xC9S", "caf\xE9s"},     // É is lower-cased by ANSI rules
      {"  Haus, ", "haus"},
  };
  for (const auto& [field, search] : cases) EXPECT_EQ(search, SearchTextFromField(field)) << field;
  EXPECT_EQ(std::string(49, 'a'), SearchTextFromField(std::string(60, 'a')));
  EXPECT_EQ("House", KeywordFromField(" House."));
}

TEST(KeyForm, FoundKeysAreCutAtFiftyAndLoseTheirPadding) {
  EXPECT_EQ("house", TrimFoundKey(MakeKeyBuffer("house")));
  const std::string longKey(70, 'x');
  EXPECT_EQ(std::string(50, 'x'), TrimFoundKey(MakeKeyBuffer(longKey)));
  // A NUL ends the key before the padding does: overwriting the b leaves just a.
  KeyBuffer withNul = MakeKeyBuffer("ab");
  withNul[1] = '\0';
  EXPECT_EQ("a", TrimFoundKey(withNul));
  const KeyBuffer key = MakeKeyBuffer("to go");
  EXPECT_EQ(' ', key[5]);
  EXPECT_EQ(' ', key[kKeyBufferSize - 2]);
  EXPECT_EQ('\0', key[kKeyBufferSize - 1]);
}

}  // namespace
}  // namespace parlino::engine
