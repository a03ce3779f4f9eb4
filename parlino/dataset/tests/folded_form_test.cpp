#include "parlino/dataset/folded_form.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/kernel/cp1252.h"

namespace parlino::dataset {
namespace {

// Keywords and the forms FreeDict's own index gives their headwords.
TEST(FoldedForm, FoldsAsTheFreeDictIndexDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"bore sb.", "bore sb"},
      {"Wurtzsche Synthese", "wurtzsche synthese"},
      {"Vo Quy's pheasant", "vo quys pheasant"},
      {"\xC4pfel", "\xE4pfel"},  // Äpfel
      {"W\xD6RTERBUCH", "w\xF6rterbuch"},
      {"e.g.", "eg"},
      {"Lucky you!", "lucky you"},
      {"\x85 and a half", "and a half"},  // … and a half
      {"body jewellery / jewelry", "body jewellery jewelry"},
      {"C++", "c"},
      {"1001 Nacht", "1001 nacht"},
      {"MP3", "mp3"},
      {"\x8Aibenik",
       "\x9A"
       "ibenik"},           // Šibenik
      {"3 \xD7 3", "3 3"},  // × is no letter
      {"?!", ""},
  };
  for (const auto& [keyword, folded] : cases) EXPECT_EQ(folded, FoldedForm(keyword)) << keyword;
}

// Against the model: the form holds only lower-case letters, digits and single inner
// spaces; folding it again, or the upper-cased text, gives the same form.
TEST(FoldedForm, IsIdempotentBlindToCaseAndHoldsOnlyLettersDigitsAndSingleSpaces) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? ' ' : 1 + random() % 255);
    const std::string folded = FoldedForm(text);
    EXPECT_EQ(folded, FoldedForm(folded));
    EXPECT_EQ(folded, FoldedForm(platform::ansi_upper(text)));
    EXPECT_FALSE(folded.starts_with(' ') || folded.ends_with(' ') || folded.find("  ") != std::string::npos);
    for (const char c : folded) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte == ' ' || (byte >= '0' && byte <= '9') ||
                  (platform::is_ansi_letter(byte) && platform::ansi_lower(byte) == byte));
    }
  }
}

TEST(FoldedForm, IndexKeysSortByFoldedFormThenKeyword) {
  const std::string a = FoldedIndexKey("eg", "e.g.");
  const std::string b = FoldedIndexKey("eg", "eg");
  const std::string c = FoldedIndexKey("ega", "ega");
  EXPECT_EQ(static_cast<std::size_t>(kFoldedKeyLength), a.size());
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(FoldedIndexKey("eg", ""), a);  // the search start of a folded form
}

}  // namespace
}  // namespace parlino::dataset
