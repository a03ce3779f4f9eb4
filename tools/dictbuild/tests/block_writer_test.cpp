#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "parlino/codec/codec.h"
#include "parlino/engine/data_set_files.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "tools/dictbuild/block_writer.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

// Writes texts and reads each back the way the engine does: frame at BLOCK (at most 31000
// bytes read), expand, DIM bytes at REC.
void ExpectTextsReadBack(const std::vector<std::string>& texts) {
  testing::TempDir dir;
  const auto path = dir.path() / "t.atx";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  BlockWriter writer(file);
  for (const std::string& text : texts) writer.Add(text);
  writer.Finish();
  std::fclose(file);
  const std::string bytes = testing::ReadBytes(path);
  ASSERT_EQ(writer.BytesWritten(), bytes.size());
  ASSERT_EQ(texts.size(), writer.Placements().size());
  std::vector<std::uint8_t> block(engine::kMaxExpandedBlockLength), work(65500);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TextPlacement& placement = writer.Placements()[i];
    ASSERT_LT(placement.block, bytes.size());
    const auto frame = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + placement.block,
                                 std::min<std::size_t>(31000, bytes.size() - placement.block));
    std::span<const std::uint8_t> stream;
    ASSERT_EQ(engine::BlockFrameStatus::ok, engine::ReadBlockFrame(frame, stream)) << i;
    const std::int32_t length = codec::ExpandBlock(block.data(), engine::kMaxExpandedBlockLength, stream.data(),
                                                   static_cast<std::int32_t>(stream.size()), work.data(), 65500);
    ASSERT_GE(length, 0) << i;
    ASSERT_LE(placement.rec + placement.dim, static_cast<std::uint32_t>(length)) << i;
    EXPECT_EQ(texts[i], std::string(reinterpret_cast<const char*>(block.data()) + placement.rec, placement.dim)) << i;
  }
}

std::string RandomText(std::mt19937& random, std::size_t length, bool compressible) {
  static const char* const kWords[] = {"Haus ", "house ", "\r\n", "   ", "Synonym ", "\x88h\x90s "};
  std::string text;
  while (text.size() < length) {
    if (compressible) {
      text += kWords[random() % 6];
    } else {
      text += static_cast<char>(random());
    }
  }
  text.resize(length);
  return text;
}

TEST(BlockWriter, TextsOfEverySizeReadBackAndNoneCrossesABlock) {
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
      const std::size_t sizes[] = {1, 3, 40, 700, 5000, 30999, 31000};
      const bool compressible = round != 3;  // random bytes only up to 5000
      texts.push_back(RandomText(random, sizes[random() % (compressible ? 7 : 5)], compressible));
    }
    ExpectTextsReadBack(texts);
  }
}

// A short or random text does not shrink; the writer pads its block so that it does, and
// refuses clearly where no padding fits.
TEST(BlockWriter, IncompressibleTextsStillGetABlock) {
  std::mt19937 random(5);
  ExpectTextsReadBack({"a"});
  ExpectTextsReadBack({"xyz", RandomText(random, 200, false)});
  ExpectTextsReadBack({RandomText(random, 20000, false), "q"});
  testing::TempDir dir;
  std::FILE* file = std::fopen((dir.path() / "t.atx").c_str(), "wb");
  BlockWriter writer(file);
  writer.Add(RandomText(random, 30999, false));
  EXPECT_THROW(writer.Finish(), BuildError);
  std::fclose(file);
}

}  // namespace
}  // namespace parlino::dictbuild
