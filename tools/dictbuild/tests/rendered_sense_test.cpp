/*
 * Checks the step from parsed source text to a displayed sense: lines go through ParseDefinition
 * or ParseHeadline, and the rendered result is compared byte for byte. One case renders a whole
 * definition in cp1252; the others stop at HeadlineText, whose result is still UTF-8.
 */
#include <gtest/gtest.h>

#include "support/spelling.h"
#include "tools/dictbuild/rendered_sense.h"
#include "tools/dictbuild/source_definition.h"

namespace parlino::dictbuild {
namespace {

using testing::Spelling;

TEST(RenderedSense, EveryPartIsTidiedEncodedAndTagged) {
  const SourceDefinition definition = ParseDefinition(
      "Vorsitzende /fˈoːɾzˌɪtsəndə/ <fem, n, sg>\n"
      "chairman <n>, chairwoman <n>\n"
      "         Note: used to remain noncommittal, presider <n>\n"
      "         Note: of a body\n"
      "         Note: of a body\n"
      "      \"Büro des Vorsitzenden\"  - chairperson's office <n>\n"
      "   Synonyms: {Vorsitzender}, {Vorsitzer}, {Vorsitzender}\n"
      " see: {den Vorsitz führen}\n");
  Unencodable missing;
  const RenderedSense sense = RenderSense(definition, kGermanLabels, missing);
  EXPECT_EQ("Vorsitzende /f\x88o\xB7\x9Dz\xB8\x8Dts\x81nd\x81/ f", sense.headline);
  // The first letter of each body line tells its kind. The note "of a body" and the synonym
  // Vorsitzender occur twice in the source but once here, at their first place.
  EXPECT_EQ(
      "Tchairman, chairwoman\n"
      "N(used to remain noncommittal, presider; of a body)\n"
      "EB\xFCro des Vorsitzenden \x96 chairperson's office\n"
      "SSyn.: Vorsitzender; Vorsitzer\n"
      "RSiehe: den Vorsitz f\xFChren\n",
      sense.body);
  EXPECT_EQ(0u, missing.count);
}

TEST(RenderedSense, HeadlineWithVariantsAndNoPronunciation) {
  // An empty pronunciation leaves no slashes, and variants that do not join a list each get their
  // own parentheses.
  Headline headline{"dollar sign", "", {Spelling("$"), Spelling("USD", "juː")}, "neut"};
  EXPECT_EQ("dollar sign ($) (USD /juː/) n", HeadlineText(headline));
}

TEST(RenderedSense, HeadlineKeepsVariantListsWithTheirLabelsAndTags) {
  EXPECT_EQ("eat /ˈiːt/ (ate /ˈeɪt/, eaten /ˈiːtən/) v",
            HeadlineText(ParseHeadline("eat /ˈiːt/ (ate /ˈeɪt/ <>, eaten /ˈiːtən/ <>) <v>")));
  // Joined variants share one pair of parentheses, the empty tags vanish, and the label stays in
  // front of its own spelling.
  EXPECT_EQ("swing /swˈɪŋ/ (swung /swˈʌŋ/, [obs.] swang /swˈɒŋ/) v",
            HeadlineText(ParseHeadline("swing /swˈɪŋ/ (swung /swˈʌŋ/ <>,  [obs.]  swang /swˈɒŋ/ <>) <v>")));
  EXPECT_EQ("Atlantis /atlˈantɪs/ prop", HeadlineText(ParseHeadline("Atlantis /atlˈantɪs/ <prop>")));
}

}  // namespace
}  // namespace parlino::dictbuild
