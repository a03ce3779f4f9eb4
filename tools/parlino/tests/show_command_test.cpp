// `parlino show`: the entry pane as scripts read it.
#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

using ShowCommand = DictionaryCli;

// lookupCount of a record, read from the offset file (bytes 14 and 15 of 28, little-endian).
int LookupCount(const std::string& offsetFile, int record) {
  // Record numbers start at 1: record 2 begins at byte 28, so its count is in bytes 42 and 43.
  const std::size_t at = static_cast<std::size_t>(record - 1) * 28 + 14;
  return static_cast<int>(::parlino::testing::PeekLittleEndian(ReadFile(offsetFile), at, 2));
}

TEST_F(ShowCommand, PrintsTheTitleThenTheTextWithIpaRestored) {
  const Outcome shown = Run("show --lang en house");
  ASSERT_EQ(0, shown.exitCode) << shown.err;
  // The literal is split before the "a" because a is a hex digit and would otherwise be read as
  // part of the escape \x88.
  EXPECT_EQ(0u, shown.out.find("Dictionary entry [house]:\nhouse /h\xCB\x88"
                               "a\xCA\x8As/\n"));
  EXPECT_EQ(std::string::npos, shown.out.find('\r'));
  const Outcome german = Run("show --lang de USA");
  EXPECT_EQ(0u, german.out.find("W\xC3\xB6rterbucheintrag [USA]:\n"));
}

// Raw output keeps the stored single byte \xF6 in the title, where the test above gets the two
// UTF-8 bytes \xC3\xB6, and it keeps the CR LF that normal output turns into LF.
TEST_F(ShowCommand, RawGivesTheStoredBytesWithTheirLineBreaks) {
  const Outcome shown = Run("show --raw --lang de house");
  ASSERT_EQ(0, shown.exitCode);
  EXPECT_EQ(0u, shown.out.find("W\xF6rterbucheintrag [house]:\n"));
  EXPECT_NE(std::string::npos, shown.out.find("\r\n"));
}

TEST_F(ShowCommand, CountsExplicitLookupsUnlessTold) {
  const std::string row = Row("house");
  const int record = std::stoi(row.substr(row.find('\t') + 1));
  const std::string offsets = DataFile("atxoffe.dat").string();
  // Row has already run `list` for this keyword, so the zero also shows that listing does not
  // count as a lookup.
  EXPECT_EQ(0, LookupCount(offsets, record));
  Run("show house");
  Run("show house");
  EXPECT_EQ(2, LookupCount(offsets, record));
  // The whole file is compared, so --no-count may not change any other field either.
  const std::string before = ReadFile(offsets);
  Run("show --no-count house");
  EXPECT_EQ(before, ReadFile(offsets));
}

TEST_F(ShowCommand, AKeywordTheIndexLacksExitsWithFour) {
  const Outcome shown = Run("show --lang en housse");
  EXPECT_EQ(4, shown.exitCode);
  EXPECT_EQ("Key nicht gefunden! (housse)\n", shown.err);  // the text, then the keyword it concerns
}

}  // namespace
}  // namespace parlino::cli::testing
