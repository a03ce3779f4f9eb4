// Builds from Debian's FreeDict databases when they are installed: a sample of every
// direction (every 32nd index line; PARLINO_REAL_BUILD_FULL=1 takes them all) must read
// back keyword by keyword, pass the check and need no character the encoding lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "parlino/phonetic/phonetic.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "tools/dictbuild/check/data_set_check.h"
#include "tools/dictbuild/check/data_set_reader.h"

namespace parlino::dictbuild {
namespace {

namespace fs = std::filesystem;
using dataset::Direction;

class RealData : public ::testing::TestWithParam<Direction> {};

DictdSource SampleOf(const DictdSource& real, const fs::path& directory) {
  const char* full = std::getenv("PARLINO_REAL_BUILD_FULL");
  const std::size_t stride = full != nullptr && std::string(full) == "1" ? 1 : 32;
  std::ifstream in(real.index);
  std::ofstream out(directory / "sample.index");
  std::string line;
  for (std::size_t n = 0; std::getline(in, line); ++n) {
    if (n % stride == 0) out << line << '\n';
  }
  return {directory / "sample.index", real.dict};
}

TEST_P(RealData, SampleBuildReadsBackExactly) {
  DictdSource real;
  try {
    real = FreeDictSource(kFreeDictDirectory, GetParam());
  } catch (const std::exception&) {
    GTEST_SKIP() << "FreeDict packages not installed";
  }
  testing::TempDir dir;
  const DictdSource sample = SampleOf(real, dir.path());
  const BuildSummary summary = testing::BuildQuietly(sample, dir.path() / "out", GetParam());
  EXPECT_EQ(0u, summary.skippedUnencodable);
  EXPECT_EQ(0u, summary.unencodableCharacters) << FormatSummary(summary, GetParam());
  EXPECT_GT(summary.keywords, 10000u);  // about 14000 of each direction

  const std::vector<CompiledKeyword> compiled = testing::CompileQuietly(sample, GetParam());
  ASSERT_EQ(summary.keywords, compiled.size());
  // No keyword holds a transcription, a tag list or a control byte: a slash after a space
  // only separates alternatives ("body jewellery / jewelry") or ends the keyword
  // ("forward slash /").
  for (const CompiledKeyword& keyword : compiled) {
    const std::string& key = keyword.key;
    const bool clean = std::none_of(key.begin(), key.end(), [](char c) {
      const auto byte = static_cast<std::uint8_t>(c);
      return byte < 0x20 || byte == 0x7F || byte == '<' || phonetic::IsPhoneticCode(byte);
    });
    EXPECT_TRUE(clean) << key;
    for (std::size_t slash = key.find(" /"); slash != std::string::npos; slash = key.find(" /", slash + 1)) {
      EXPECT_TRUE(slash + 2 == key.size() || key[slash + 2] == ' ') << key;
    }
  }
  DataSetReader reader(dir.path() / "out", GetParam());
  // A few thousand keywords at random, found by key as the engine finds them; taken in
  // key order so that the reader's block cache spares expanding a block per keyword.
  std::mt19937 random(2026);
  std::vector<std::size_t> picks(3000);
  for (std::size_t& pick : picks) pick = random() % compiled.size();
  std::sort(picks.begin(), picks.end());
  for (const std::size_t n : picks) {
    const CompiledKeyword& keyword = compiled[n];
    const std::uint32_t record = reader.Find(keyword.key);
    ASSERT_EQ(n + 1, record) << keyword.key;
    const dataset::OffsetRecord offsets = reader.Record(record);
    EXPECT_EQ(keyword.capitalCount, offsets.capitalCount);
    const TextRead text = reader.ShippedText(offsets);
    ASSERT_EQ(TextStatus::ok, text.status) << text.detail;
    EXPECT_EQ(keyword.text, text.text) << keyword.key;
  }
  const CheckResult check = CheckDataSet(dir.path() / "out", GetParam());
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(compiled.size(), check.texts);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, RealData,
                         ::testing::Values(Direction::englishGerman, Direction::germanEnglish),
                         [](const ::testing::TestParamInfo<Direction>& direction) {
                           return direction.param == Direction::englishGerman ? "EnglishGerman" : "GermanEnglish";
                         });

}  // namespace
}  // namespace parlino::dictbuild
