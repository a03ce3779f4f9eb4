// The proofing commands against Debian's German and English dictionaries, through the host
// call interface as an add-in calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "parlino/host/array_shape.h"
#include "support/host_fixture.h"
#include "wordhost/proofing_language.h"
#include "wordhost/proofing_tools.h"
#include "wordhost/word_forms.h"

namespace wordhost {
namespace {

// Its value equals speller mode 0, so it cannot select the command. The separate thesaurus flag
// does that, and a thesaurus call never passes the mode on.
constexpr std::int16_t kThesaurus = 0;  // marks a 32913 call below

// Keeps the raw area beside the answers, so that tests can also look at unused slots and at the
// mark bytes between slots. The area starts out zeroed.
struct Search {
  std::int16_t error = 0;
  std::vector<std::string> answers;
  std::array<std::uint8_t, 4100> area{};
};

// 32913 (mode kThesaurus) or 32912 with the mode, over 100 slots of 41 bytes.
Search search(const char* word, const char* language, std::int16_t mode, bool thesaurus) {
  Search out;
  // Registered only until this function returns. The bytes themselves live in out and go back to
  // the caller.
  platform::FarSegment area(out.area.data(), out.area.size(), platform::FarAccess::read_write);
  std::array<platform::FarPointer, 100> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = area.at(41 * i + 1);
  platform::MovableHandle handle;
  std::int16_t* shape = parlino::NewArrayShape(handle, {100});
  parlino::HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArrayArg(block, shape, table.data(), 40);
  parlino::AddStringArg(block, word);
  parlino::AddStringArg(block, language);
  // The speller takes two more operands than the thesaurus; with them, 32913 would be refused for
  // its operand count.
  if (!thesaurus) {
    parlino::AddStringArg(block, "");
    parlino::AddShortArg(block, mode);
  }
  out.error = parlino::DispatchHostCall(block, thesaurus ? 32913 : 32912, 0, true);
  // Released only after the call, which still reads the array's shape through the block.
  parlino::ReleaseArrayShape(handle);
  std::int16_t count = block.result().short_value();
  // The error is tested before the count, so nothing is read from the slots after a refused call.
  for (std::int16_t i = 0; out.error == 0 && i < count; ++i) {
    const char* slot = reinterpret_cast<const char*>(out.area.data() + 41 * i + 1);
    // The limit of 40 keeps an answer that fills its slot without a terminator from running into
    // the next one.
    out.answers.emplace_back(slot, strnlen(slot, 40));
  }
  return out;
}

bool contains(const std::vector<std::string>& answers, const std::string& wanted) {
  return std::find(answers.begin(), answers.end(), wanted) != answers.end();
}

// DispatchHostCall takes no host argument, so a host has to exist while search() runs, even in
// tests that never name host_.
class Proofing : public ::testing::Test {
 protected:
  testing::HostFixture host_;
};

TEST_F(Proofing, AnswersForGermanAndEnglishWords) {
  struct Case {
    const char* word;
    const char* language;
    std::int16_t mode;
    bool thesaurus;
    const char* wanted;  // cp1252
  } cases[] = {
      {"Haus", "Deutsch", kThesaurus, true, "Heim"},
      {"house", "English (US)", kThesaurus, true, "dwelling"},
      {"H\xE4user", "German (Germany)", kThesaurus, true, "Heim"},  // inflected: by its stem
      {"houses", "Englisch", kThesaurus, true, "dwelling"},
      {"Hauss", "Deutsch", 0, false, "Haus"},
      {"recieve", "English (UK)", 0, false, "receive"},
      {"h?us", "Deutsch", 1, false, "Haus"},
      {"hau*", "Deutsch", 1, false, "Haus"},
      {"hau*", "Deutsch", 1, false, "hausen"},
      {"lis?en", "en-US", 1, false, "listen"},
      {"listen", "English (US)", 2, false, "silent"},
      {"listen", "English (US)", 2, false, "enlist"},
      {"Lager", "Deutsch (Schweiz)", 2, false, "Regal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.language + " " + std::to_string(c.mode));
    Search result = search(c.word, c.language, c.mode, c.thesaurus);
    ASSERT_EQ(result.error, 0);
    // Only the presence of one expected word is checked, because the dictionaries may give further
    // answers in any order.
    EXPECT_TRUE(contains(result.answers, c.wanted));
    for (const std::string& answer : result.answers) {
      EXPECT_LE(answer.size(), 40u);
      EXPECT_EQ(answer.find('('), std::string::npos) << answer;  // no usage labels
    }
    // Slots behind the last answer must still begin with 0. With 7 answers this looks at slots 7
    // to 99.
    for (std::size_t i = result.answers.size(); i < 100; ++i) EXPECT_EQ(result.area[41 * i + 1], 0) << i;
  }
}

TEST_F(Proofing, WildcardsFillAtMost100SlotsAndNothingBeyond) {
  // Far more than 100 German words contain an "e", so the search has to stop at the last slot.
  Search result = search("*e*", "Deutsch", 1, false);
  ASSERT_EQ(result.error, 0);
  EXPECT_EQ(result.answers.size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(result.area[41 * i], 0) << i;  // mark bytes untouched
}

TEST_F(Proofing, NothingFoundIsZeroAnswers) {
  EXPECT_TRUE(search("xqzvw", "Deutsch", kThesaurus, true).answers.empty());
  EXPECT_TRUE(search("q?q?q", "English (US)", 1, false).answers.empty());
}

TEST(ProofingLanguage, UsualNamesOfEnglishAndGermanChooseTheirDictionaries) {
  // British names choose en_US as well, since one dictionary serves all of English. Case does not
  // matter, and a region may follow in brackets or after a hyphen or underscore.
  for (const char* english : {"English (US)", "English (UK)", "english", "Englisch", "Englisch (USA)", "en", "en_GB"}) {
    EXPECT_EQ(dictionary_for_language(english), "en_US") << english;
  }
  for (const char* german : {"Deutsch", "German", "Deutsch (\xD6sterreich)", "German (Switzerland)", "de-AT", "DE"}) {
    EXPECT_EQ(dictionary_for_language(german), "de_DE") << german;
  }
  // A known name at the start is not enough, as "English-ish" shows. The French name is split so
  // that its "a" is not read into the hex escape.
  for (const char* other : {"",
                            "Fran\xE7"
                            "ais",
                            "English-ish", "Dutch"}) {
    EXPECT_EQ(dictionary_for_language(other), std::nullopt) << other;
  }
}

TEST(WordForms, WildcardsAndAnagramsOverASmallList) {
  WordForms forms({"Haus", "hausen", "Maus", "Regal", "Lager", "lager", "Haus"});
  // The second "Haus" is dropped, while "Lager" and "lager" count as two forms.
  EXPECT_EQ(forms.size(), 6u);
  EXPECT_EQ(forms.wildcard("?aus", 10), (std::vector<std::string>{"Haus", "Maus"}));
  EXPECT_EQ(forms.wildcard("H*", 10), (std::vector<std::string>{"Haus", "hausen"}));
  // Answers come with capitals before small letters, not in list order: "hausen" was given before
  // "Maus" but follows it here.
  EXPECT_EQ(forms.wildcard("*s*", 10), (std::vector<std::string>{"Haus", "Maus", "hausen"}));
  EXPECT_EQ(forms.wildcard("*", 1).size(), 1u);
  // Letters are compared without regard to case, and the word itself is left out: "Regal" is not
  // among the answers.
  EXPECT_EQ(forms.anagrams("REGAL", 10), (std::vector<std::string>{"Lager", "lager"}));
  // The pattern has to cover the whole text, so "a*c" fails on "abcd". A star may stand for
  // nothing, but a question mark needs one character.
  for (auto [pattern, text, match] :
       {std::tuple{"a*b*c", "axxbyyc", true}, std::tuple{"a*b", "ab", true}, std::tuple{"*a", "ba", true},
        std::tuple{"a?", "a", false}, std::tuple{"**", "", true}, std::tuple{"a*c", "abcd", false}}) {
    EXPECT_EQ(wildcard_match(pattern, text), match) << pattern << " " << text;
  }
}

TEST(ThesaurusLabels, AreCutFromAnswers) {
  // A label is cut wherever it stands, in front, behind or several in a row, together with the
  // blank that set it off.
  EXPECT_EQ(without_labels("Bude (ugs.)"), "Bude");
  EXPECT_EQ(without_labels("dwelling (generic term)"), "dwelling");
  EXPECT_EQ(without_labels("(eingeschossiges) Haus"), "Haus");
  EXPECT_EQ(without_labels("Haus (Hauptform) (Oberbegriff)"), "Haus");
}

}  // namespace
}  // namespace wordhost
