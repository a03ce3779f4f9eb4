// `parlino list` on the compiler's fixture data set: what typing into the keyword field shows.
#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

using ListCommand = DictionaryCli;

TEST_F(ListCommand, TypedTextPositionsTheList) {
  const struct {
    std::string typed, first, second;
  } cases[] = {
      {"hous", "hour", "house"},          // a prefix: one key above the first key it begins
      {"house", "house", "house music"},  // exact: row 0
      {"housesd", "houses", "hundred"},   // no key begins with it; the final d goes
      {"used", "USA", "village"},         // no "use": the key below where "use" would stand
      {"USA", "USA", "village"},          // typed as usa, shown with its capitals
      {"Übermensch", "Übermensch", "ß"},  // Ü leads: nothing lower-cased
      {"..House,", "house", "house music"},
  };
  for (const auto& c : cases) {
    const auto rows = Keywords("'" + c.typed + "'");
    ASSERT_GE(rows.size(), 2u) << c.typed;
    EXPECT_EQ(c.first, rows[0]) << c.typed;
    EXPECT_EQ(c.second, rows[1]) << c.typed;
  }
}

TEST_F(ListCommand, EmptyTextListsFromTheFirstKeyAndTsvHasThreeColumns) {
  const Outcome listed = Run("list --tsv ''");
  ASSERT_EQ(0, listed.exitCode) << listed.err;
  const auto lines = Lines(listed.out);
  ASSERT_EQ(13u, lines.size());
  EXPECT_EQ("$\tN\t1", lines[0]);
  EXPECT_EQ("ABCDEFGHIJ\tN\t2", lines[1]);
}

TEST_F(ListCommand, LinesAndPagesMoveBothWaysAndStopAtTheEnds) {
  const auto start = Keywords("house");
  const auto down = Keywords("house --down");
  EXPECT_EQ(std::vector<std::string>(start.begin() + 1, start.end()),
            std::vector<std::string>(down.begin(), down.end() - 1));
  EXPECT_EQ(start, Keywords("house --down --up"));
  const auto page = Keywords("house --page-down");
  EXPECT_EQ(start.back(), page.front());
  EXPECT_EQ(start, Keywords("house --page-down --page-up"));

  // The top: moving up stays at the first key.
  EXPECT_EQ(Keywords("''"), Keywords("'' --up"));
  EXPECT_EQ(Keywords("''"), Keywords("'' --page-up"));
  // The end: fewer than 13 rows, and further moves down change nothing.
  const auto end = Keywords(
      "\xC3\xBC"
      "ber");
  ASSERT_LT(end.size(), 13u);
  EXPECT_EQ(end, Keywords("\xC3\xBC"
                          "ber --down --page-down"));
  EXPECT_EQ(
      "\xC3\xBC"
      "ber",
      end.front());
}

TEST_F(ListCommand, TheThumbPositionScrollsThroughTheIndex) {
  EXPECT_EQ(Keywords("''"), Keywords("house --percent 0"));
  const auto middle = Keywords("'' --percent 50");
  ASSERT_EQ(13u, middle.size());
  EXPECT_NE(Keywords("''"), middle);
}

TEST_F(ListCommand, RawPrintsTheStoredBytes) {
  const Outcome listed =
      Run("list --raw --tsv '\xDC"
          "bermensch'");
  ASSERT_EQ(0, listed.exitCode) << listed.err;
  EXPECT_EQ(
      "\xDC"
      "bermensch\tN",
      listed.out.substr(0, 12));
}

TEST_F(ListCommand, UsageErrorsExitWithTwo) {
  for (const char* args :
       {"list --down=3", "list a b", "list --percent 101 a", "list --direction xx a", "list --lang fr a"}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(2, outcome.exitCode) << args;
    EXPECT_NE(std::string::npos, outcome.err.find("usage: parlino list")) << args;
  }
  EXPECT_EQ(0, Run("list --help").exitCode);
}

TEST_F(ListCommand, AMissingDataSetIsReportedWithItsOwnExitCode) {
  // A directory given but missing is named; the unset setting is not blamed for it.
  const Outcome outcome = Run("list --lang en --dir '" + (root_ / "nowhere").string() + "' house");
  EXPECT_EQ(3, outcome.exitCode);
  EXPECT_NE(std::string::npos, outcome.err.find("no such directory: " + (root_ / "nowhere").string())) << outcome.err;
  EXPECT_EQ(std::string::npos, outcome.err.find("PARLINO-ED")) << outcome.err;
  struct Case {
    std::string dir;
    std::string message;
  } cases[] = {
      {root_.string(), "not a data-set directory: " + root_.string() + " (engdeu.idx missing)"},
      {(root_ / "windows" / "winword6.ini").string(), "not a directory: "},
  };
  for (const Case& c : cases) {
    const Outcome other = Run("list --lang en --dir '" + c.dir + "' house");
    EXPECT_EQ(3, other.exitCode);
    EXPECT_NE(std::string::npos, other.err.find(c.message)) << other.err;
  }
}

}  // namespace
}  // namespace parlino::cli::testing
