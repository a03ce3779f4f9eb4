/*
 * Tests the two inputs of a dictd database: the index, whose lines give a word with a base64
 * offset and length, and the text those numbers point into. The index tests feed literal strings
 * to the parser. The text tests write plain or dictzip files to a temporary directory, read ranges
 * through DictText and compare them with the known text, or expect a BuildError for damaged files
 * and ranges outside the text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/dictzip_writer.h"
#include "support/temp_dir.h"
#include "testing/file_bytes.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/dict_text.h"
#include "tools/dictbuild/dictd_index.h"

namespace parlino::dictbuild {
namespace {

namespace fs = std::filesystem;

using parlino::testing::WriteImage;

// The most significant digit comes first, six bits each and without padding: Df is 3 * 64 + 31 =
// 223. Eight digits fill 48 bits; a ninth is refused, as are an empty number and characters
// outside the alphabet.
TEST(DictdIndex, DecodesBase64Numbers) {
  struct Case {
    const char* digits;
    std::uint64_t value;
  } cases[] = {
      {"A", 0}, {"B", 1}, {"/", 63}, {"BA", 64}, {"EZ5Hl", 73896421}, {"Df", 223}, {"////////", (1ull << 48) - 1}};
  for (const Case& c : cases) EXPECT_EQ(c.value, DecodeDictdNumber(c.digits)) << c.digits;
  for (const char* bad : {"", "A-B", "A=", "AAAAAAAAA"}) EXPECT_THROW(DecodeDictdNumber(bad), BuildError) << bad;
}

// The sample covers a CRLF line end, an empty word, a fourth column and a blank last line, which
// gives no entry. The x in the first line is its length, 49, and not a further column.
TEST(DictdIndex, ParsesLinesAndNamesTheBadOne) {
  const auto entries = ParseDictdIndex("house\tBAK3S\tx\r\n\tFVrr\tDD\nusa\tEZ5Hl\tDf\tUSA\n\n");
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("house", entries[0].word);
  EXPECT_EQ(DecodeDictdNumber("BAK3S"), entries[0].offset);
  EXPECT_EQ(49u, entries[0].length);
  EXPECT_EQ("", entries[1].word);
  EXPECT_EQ(223u, entries[2].length);
  try {
    ParseDictdIndex("a\tA\tB\nb\tA\n");
    FAIL();
  } catch (const BuildError& error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find("line 2"));
  }
  EXPECT_THROW(ParseDictdIndex("a\tA\t!\n"), BuildError);
  EXPECT_TRUE(IsDictdInformationWord("00-database-info"));
  EXPECT_TRUE(IsDictdInformationWord("00databaseshort"));
  // The prefix alone is an ordinary headword; something must follow it.
  EXPECT_FALSE(IsDictdInformationWord("00"));
}

// The fixed seed gives the same text on every run. The final cut may split a UTF-8 character,
// which does no harm because the tests compare bytes.
std::string SampleText(std::size_t size) {
  std::mt19937 random(7);
  std::string text;
  const char* words[] = {"Haus ", "house ", "/hˈaʊs/ ", "\n", "Äpfel ", "{see} "};
  while (text.size() < size) text += words[random() % 6];
  text.resize(size);
  return text;
}

// Reads at random places agree with the text, across chunk boundaries and cached chunks.
TEST(DictText, DictzipReadsMatchThePlainText) {
  dictbuild::testing::TempDir dir;
  // For 50000 bytes these lengths give 50 chunks, 13 chunks with a short last one, and a single
  // chunk larger than the text.
  for (std::size_t chunkLength : {1000u, 4096u, 58315u}) {
    const std::string text = SampleText(50000);
    WriteImage(dir.path() / "a.dict.dz", dictbuild::testing::MakeDictzip(text, chunkLength));
    DictText dict(dir.path() / "a.dict.dz");
    ASSERT_EQ(text.size(), dict.Size());
    std::mt19937 random(static_cast<unsigned>(chunkLength));
    for (int i = 0; i < 300; ++i) {
      const std::uint64_t offset = random() % text.size();
      // Keeps offset + length within the text and allows empty reads: at the last byte the
      // remainder is taken by 2, giving 0 or 1.
      const std::uint64_t length = random() % std::min<std::uint64_t>(9000, text.size() - offset + 1);
      ASSERT_EQ(text.substr(offset, length), dict.Read(offset, length)) << offset << "+" << length;
    }
    EXPECT_EQ(text, dict.Read(0, text.size()));
  }
}

TEST(DictText, PlainFileAndOutOfRangeReads) {
  dictbuild::testing::TempDir dir;
  WriteImage(dir.path() / "a.dict", std::vector<std::uint8_t>{'a', 'b', 'c'});
  DictText dict(dir.path() / "a.dict");
  EXPECT_EQ("bc", dict.Read(1, 2));
  EXPECT_EQ("", dict.Read(3, 0));
  EXPECT_THROW(dict.Read(2, 2), BuildError);
  // Offset plus length wraps round to 1 here, so a range check on the plain sum would let it
  // through.
  EXPECT_THROW(dict.Read(~0ull, 2), BuildError);
  EXPECT_THROW(DictText(dir.path() / "missing.dict"), BuildError);
}

TEST(DictText, DamagedDictzipGivesAClearError) {
  dictbuild::testing::TempDir dir;
  const std::string text = SampleText(20000);
  const std::vector<std::uint8_t> good = dictbuild::testing::MakeDictzip(text, 4000);
  struct Damage {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Damage> damages;
  damages.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  auto noTable = good;
  noTable[3] &= ~4;  // no extra field
  damages.push_back({"no chunk table", noTable});
  auto version = good;
  // Ten bytes of fixed gzip header, two of extra-field length and four of subfield header come
  // before it.
  version[16] = 9;  // "RA" version
  damages.push_back({"version", version});
  auto data = good;
  for (std::size_t i = 60; i < 200; ++i) data[i] ^= 0x5A;  // inside the first chunk
  damages.push_back({"compressed data", data});
  // Ends in the middle of the two-byte length of the extra field.
  damages.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 11)});
  for (const Damage& damage : damages) {
    WriteImage(dir.path() / "d.dict.dz", damage.bytes);
    // Opening and reading both stand inside, since damaged data may show only when its chunk is
    // expanded; reading the full size reaches every chunk.
    EXPECT_THROW(
        {
          DictText dict(dir.path() / "d.dict.dz");
          dict.Read(0, dict.Size());
        },
        BuildError)
        << damage.what;
  }
}

}  // namespace
}  // namespace parlino::dictbuild
