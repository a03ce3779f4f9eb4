// `parlino lookup` on the real FreeDict data: the headwords that once were unreachable or
// answered with another keyword's entry, looked up as a user types them and as FreeDict's
// index writes them, and inflected words found by their stems. The data set is built from the index lines of these
// words only, and of the keywords that trimming once made of them ("pass" of "passé", "MP" of "MP3").
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "cli_process.h"
#include "testing/temp_dir.h"

namespace parlino::cli::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kDictd = "/usr/share/dictd";

struct Case {
  const char* typed;
  int exitCode;
  const char* title;           // the first line printed, or the start of the not-found note
  const char* note = nullptr;  // all that standard error says beside an entry, when checked
  const char* options = "";
};

class RealDataLookup : public ::testing::Test {
 protected:
  // A data set of the direction built from the index lines of words (FreeDict's folded forms).
  bool Build(const std::string& base, const std::string& option, const std::set<std::string>& words) {
    if (!fs::exists(kDictd / (base + ".index"))) return false;
    fs::create_directories(root_ / "source");
    fs::create_directories(root_ / "windows");
    std::ifstream in(kDictd / (base + ".index"));
    std::ofstream out(root_ / "source" / (base + ".index"));
    for (std::string line; std::getline(in, line);) {
      if (words.count(line.substr(0, line.find('\t'))) > 0) out << line << '\n';
    }
    out.close();
    fs::create_symlink(kDictd / (base + ".dict.dz"), root_ / "source" / (base + ".dict.dz"));
    const Outcome built = Run("build --from '" + (root_ / "source").string() + "' --out '" + (root_ / "data").string() +
                              "' --direction " + option + " --no-progress");
    EXPECT_EQ(0, built.exitCode) << built.err;
    direction_ = option;
    return built.exitCode == 0;
  }

  Outcome Run(const std::string& args) {
    return RunShell("PARLINO_WINDIR='" + (root_ / "windows").string() + "' '" + PARLINO_CLI + "' " + args, root_);
  }

  Outcome LookUp(const std::string& typed, const std::string& options = "") {
    return Run("lookup --lang en --direction " + direction_ + " --dir '" + (root_ / "data").string() + "' " + options +
               " -- '" + typed + "'");
  }

  void Expect(const Case& c) {
    const Outcome outcome = LookUp(c.typed, c.options);
    EXPECT_EQ(c.exitCode, outcome.exitCode) << c.typed << "\n" << outcome.out << outcome.err;
    const std::string& shown = c.exitCode == 4 ? outcome.err : outcome.out;
    EXPECT_EQ(0u, shown.find(c.title)) << c.typed << "\n" << outcome.out << outcome.err;
    if (c.note != nullptr && c.exitCode == 0) {
      EXPECT_EQ(c.note, outcome.err) << c.typed;
    }
  }

  parlino::testing::TempDir temp_;
  const fs::path root_{temp_.path()};
  std::string direction_;
};

TEST_F(RealDataLookup, EnglishHeadwordsAreFoundAsTypedAndAsIndexed) {
  if (!Build("freedict-eng-deu", "en-de",
             {"ate", "eat", "went", "go", "wept", "babysat", "café", "eg", "mr", "1st", "lucky you", "bore sb", "pass",
              "mp"})) {
    GTEST_SKIP() << "FreeDict packages not installed";
  }
  const Case cases[] = {
      {"ate", 0, "Dictionary entry [ate]:\neat /"},
      {"eaten", 0, "Dictionary entry [eaten]:\neat /"},
      {"went", 0, "Dictionary entry [went]:\ngo /"},
      {"wept", 0, "Dictionary entry [wept]:\nweep /"},
      {"babysat", 0, "Dictionary entry [babysat]:\nbabysit /"},
      {"café", 0, "Dictionary entry [café]:\ncafé /"},
      {"CAFÉ", 0, "Dictionary entry [café]:\n"},
      {"e.g.", 0, "Dictionary entry [e.g.]:\n"},
      {"Mr.", 0, "Dictionary entry [Mr.]:\nMr. /"},
      {"1st", 0, "Dictionary entry [1st]:\n1st /"},
      {"Lucky you!", 0, "Dictionary entry [Lucky you!]:\nLucky you! /"},
      {"lucky you", 0, "Dictionary entry [Lucky you!]:\n"},
      {"bore sb", 0, "Dictionary entry [bore sb.]:\n"},
      {"passé", 4, "parlino: \"passé\" is not a keyword"},
      {"MP3", 4, "parlino: \"MP3\" is not a keyword"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST_F(RealDataLookup, GermanHeadwordsAreFoundWhateverTheirCase) {
  if (!Build("freedict-deu-eng", "de-en", {"äpfel", "usw", "1001 nacht", "wörterbuch", "übersetzung"})) {
    GTEST_SKIP() << "FreeDict packages not installed";
  }
  const Case cases[] = {
      {"Äpfel", 0, "Dictionary entry [Äpfel]:\nÄpfel /"},
      {"äpfel", 0, "Dictionary entry [Äpfel]:\n"},
      {"ÄPFEL", 0, "Dictionary entry [Äpfel]:\n"},
      {"WÖRTERBUCH", 0, "Dictionary entry [Wörterbuch]:\n"},
      {"übersetzung", 0, "Dictionary entry [Übersetzung]:\n"},
      {"usw.", 0, "Dictionary entry [usw.]:\nusw. /"},
      {"1001 Nacht", 0, "Dictionary entry [1001 Nacht]:\n1001 Nacht /"},
      {"1001 nacht", 0, "Dictionary entry [1001 Nacht]:\n"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST_F(RealDataLookup, AGermanWordThatIsNoKeywordShowsTheEntryOfItsStemSayingWhich) {
  if (!Build("freedict-deu-eng", "de-en", {"haus", "kind", "häuser", "kinder"})) {
    GTEST_SKIP() << "FreeDict packages not installed";
  }
  const Case cases[] = {
      {"Häusern", 0, "Dictionary entry [Haus]:\nHaus /",
       "parlino: \"Häusern\" is not a keyword; showing its stem: Häusern \u2192 Haus\n"},
      {"Kindern", 0, "Dictionary entry [Kind]:\nKind /",
       "parlino: \"Kindern\" is not a keyword; showing its stem: Kindern \u2192 Kind\n"},
      // Keywords themselves, though hunspell knows stems of them.
      {"Häuser", 0, "Dictionary entry [Häuser]:\nHäuser /", ""},
      {"Kinder", 0, "Dictionary entry [Kinder]:\nKinder /", ""},
      {"Häusern", 4, "parlino: \"Häusern\" is not a keyword; the keywords where it would stand:\n", nullptr, "--exact"},
      // A word hunspell does not know stays no keyword.
      {"Hausxyz", 4, "parlino: \"Hausxyz\" is not a keyword"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST_F(RealDataLookup, AnEnglishWordIsStemmedInEnglish) {
  if (!Build("freedict-eng-deu", "en-de", {"look", "house"})) GTEST_SKIP() << "FreeDict packages not installed";
  const Case cases[] = {
      {"looked", 0, "Dictionary entry [look]:\nlook /",
       "parlino: \"looked\" is not a keyword; showing its stem: looked \u2192 look\n"},
      {"houses", 0, "Dictionary entry [house]:\nhouse /",
       "parlino: \"houses\" is not a keyword; showing its stem: houses \u2192 house\n"},
      // German stems are not asked for in this direction.
      {"Häusern", 4, "parlino: \"Häusern\" is not a keyword"},
  };
  for (const Case& c : cases) Expect(c);
}

}  // namespace
}  // namespace parlino::cli::testing
