/*
 * Checks that a keyword splits into a key with its leading ASCII capitals made small and a count
 * of them, and that key and count together give the keyword back. A second test fixes the width of
 * a padded key.
 */
#include "parlino/dataset/key_form.h"

#include <gtest/gtest.h>

namespace parlino::dataset {
namespace {

TEST(KeyForm, LeadingAsciiCapitalsBecomeSmallAndAreCounted) {
  struct Case {
    std::string keyword, key;
    std::size_t capitals;
  };
  const Case cases[] = {
      {"USA", "usa", 3},
      {"McDonald", "mcDonald", 1},
      {"\xC4pfel", "\xC4pfel", 0},  // Ä is never counted
      {"ABCDEFG", "abcdeFG", 5},    // at most five
      {"house", "house", 0},
      {"AB-CD", "ab-CD", 2},  // stops at the first other character
      {"NATO-Gipfel", "nato-Gipfel", 4},
      {"1A", "1A", 0},
      {"A", "a", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.capitals, CountCapitals(c.keyword)) << c.keyword;
    EXPECT_EQ(c.key, KeyFormOf(c.keyword)) << c.keyword;
    const KeyForm form = MakeKeyForm(c.keyword);
    EXPECT_EQ(c.key, form.key) << c.keyword;
    EXPECT_EQ(c.capitals, form.capitalCount) << c.keyword;
    // The way back: "abcdeFG" with 5 capitals must give "ABCDEFG" again, so the count loses
    // nothing.
    EXPECT_EQ(c.keyword, UpperLeading(c.key, c.capitals)) << c.keyword;
  }
}

TEST(KeyForm, KeysArePaddedOrCutToTheKeyLength) {
  EXPECT_EQ("ab  ", PadKey("ab", 4));
  EXPECT_EQ("abcd", PadKey("abcdef", 4));
}

}  // namespace
}  // namespace parlino::dataset
