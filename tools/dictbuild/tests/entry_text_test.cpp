/*
 * Tests how the senses of one keyword are laid out as a single text and how that text is shortened
 * to a limit. Each case builds senses from a headline and a body whose lines start with a kind
 * letter, passes pointers to them to FitEntryText, and compares the text or checks which parts are
 * gone.
 */
#include <gtest/gtest.h>

#include "tools/dictbuild/entry_text.h"

namespace parlino::dictbuild {
namespace {

RenderedSense Sense(std::string headline, std::string body) { return {std::move(headline), std::move(body)}; }

// The pointers lead into the caller's vector, which must outlive them and must not grow meanwhile.
std::vector<const RenderedSense*> Pointers(const std::vector<RenderedSense>& senses) {
  std::vector<const RenderedSense*> pointers;
  for (const RenderedSense& sense : senses) pointers.push_back(&sense);
  return pointers;
}

TEST(EntryText, SingleSenseIsUnnumberedAndSubLinesIndented) {
  const std::vector<RenderedSense> senses = {
      Sense("eel /i/", "TAal m\nTsecond line\nN(note)\nEa \x96 b\nSSyn.: x\nRSee: y\n")};
  EXPECT_EQ("eel /i/\r\nAal m\r\nsecond line\r\n   (note)\r\n   a \x96 b\r\n   Syn.: x\r\n   See: y",
            FitEntryText(Pointers(senses)).text);
}

// Without a translation the number stands alone or takes the first other line, here the reference,
// on its own line.
TEST(EntryText, SensesWithoutTranslationStillShowTheirNumber) {
  const std::vector<RenderedSense> senses = {Sense("a", ""), Sense("a", "Tb\n"), Sense("c", "RSee: d\n")};
  EXPECT_EQ("a\r\n1.\r\n2. b\r\nc\r\n3. See: d", FitEntryText(Pointers(senses)).text);
}

TEST(EntryText, OversizedTextsGiveUpTheLeastUsefulPartsFirst) {
  const std::string filler(50, 'x');
  const std::vector<RenderedSense> senses = {
      Sense("w", "Tone\nNnote " + filler + "\nEexample " + filler + "\nSSyn.: " + filler + "\nRSee: " + filler + "\n"),
      Sense("w", "Ttwo " + filler + "\n")};
  const FittedText whole = FitEntryText(Pointers(senses));
  EXPECT_FALSE(whole.shortened);
  // With line ends, the reference line takes 60 bytes, the synonyms 61, the example 63 and the
  // note 60. Dropping them in that order frees 60, 121, 184 and 244 bytes, so a text 70 bytes too
  // long loses two parts and one 135 too long loses three.
  struct Case {
    std::size_t limit;
    std::vector<std::string> absent;
  } cases[] = {
      {whole.text.size() - 1, {"See:"}},
      {whole.text.size() - 70, {"See:", "Syn.:"}},
      {whole.text.size() - 135, {"See:", "Syn.:", "example"}},
      {whole.text.size() - 200, {"See:", "Syn.:", "example", "note"}},
  };
  for (const Case& c : cases) {
    const FittedText fitted = FitEntryText(Pointers(senses), c.limit);
    SCOPED_TRACE(c.limit);
    EXPECT_TRUE(fitted.shortened);
    EXPECT_LE(fitted.text.size(), c.limit);
    EXPECT_EQ(0u, fitted.text.rfind("w\r\n1. one", 0)) << fitted.text;
    for (const std::string& part : c.absent) EXPECT_EQ(std::string::npos, fitted.text.find(part)) << part;
  }
  // Then the last senses go: a lone sense loses its number.
  EXPECT_EQ("w\r\none", FitEntryText(Pointers(senses), 20).text);
  // The last resort cuts after the last whole line that fits.
  const std::vector<RenderedSense> lines = {Sense("h", "Ta\nTb\nTc\n")};
  // The result has 4 bytes; the next line with its CRLF would make 7, over the limit of 6.
  EXPECT_EQ("h\r\na", FitEntryText(Pointers(lines), 6).text);
  EXPECT_TRUE(FitEntryText({}).text.empty());
}

TEST(EntryText, OnlyTheLastExamplesGoWhenThatSuffices) {
  std::string body = "Tword\n";
  for (int i = 0; i < 100; ++i) body += "Eexample " + std::to_string(i) + "\n";
  const std::vector<RenderedSense> senses = {Sense("w", body + "RSee: x\n")};
  const FittedText fitted = FitEntryText(Pointers(senses), 1000);
  EXPECT_TRUE(fitted.shortened);
  EXPECT_LE(fitted.text.size(), 1000u);
  // A two-digit example takes 15 bytes with indent and line end. Examples 0 to 65 make 987 bytes,
  // and one more would pass 1000.
  EXPECT_GT(fitted.text.size(), 980u);  // no more dropped than needed
  EXPECT_NE(std::string::npos, fitted.text.find("example 0\r\n"));
  EXPECT_EQ(std::string::npos, fitted.text.find("example 99"));
  EXPECT_EQ(std::string::npos, fitted.text.find("See:"));
}

}  // namespace
}  // namespace parlino::dictbuild
