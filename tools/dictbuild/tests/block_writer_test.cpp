#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "parlino/codec/codec.h"
#include "parlino/dataset/block_frame.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "tools/dictbuild/block_writer.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

// Writes texts and reads each back the way the engine does: frame at BLOCK (at most 31000
// bytes read), expand, DIM bytes at REC. Placements are returned only when all read back.
void ExpectTextsReadBack(const std::vector<std::string>& texts, std::size_t blockFill = kDefaultBlockFill,
                         std::vector<TextPlacement>* placements = nullptr) {
  testing::TempDir dir;
  const auto path = dir.path() / "t.atx";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  BlockWriter writer(file, blockFill);
  for (const std::string& text : texts) writer.Add(text);
  writer.Finish();
  std::fclose(file);
  const std::string bytes = testing::ReadFile(path);
  ASSERT_EQ(writer.BytesWritten(), bytes.size());
  ASSERT_EQ(texts.size(), writer.Placements().size());
  std::vector<std::uint8_t> block(dataset::kMaxExpandedBlockLength), work(codec::kWorkAreaSize);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TextPlacement& placement = writer.Placements()[i];
    ASSERT_LT(placement.block, bytes.size());
    const auto frame = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + placement.block,
                                 std::min<std::size_t>(dataset::kMaxWrittenFrameSize, bytes.size() - placement.block));
    std::span<const std::uint8_t> stream;
    ASSERT_EQ(dataset::BlockFrameStatus::ok, dataset::ReadBlockFrame(frame, stream)) << i;
    const std::int32_t length =
        codec::ExpandBlock(block.data(), dataset::kMaxExpandedBlockLength, stream.data(),
                           static_cast<std::int32_t>(stream.size()), work.data(), codec::kWorkAreaSize);
    ASSERT_GE(length, 0) << i;
    ASSERT_LE(placement.rec + placement.dim, static_cast<std::uint32_t>(length)) << i;
    ASSERT_EQ(texts[i], std::string(reinterpret_cast<const char*>(block.data()) + placement.rec, placement.dim)) << i;
  }
  if (placements) *placements = writer.Placements();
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
  for (const std::size_t fill : {kDefaultBlockFill, std::size_t{31000}}) {
    for (int round = 0; round < 4; ++round) {
      std::vector<std::string> texts;
      for (int i = 0; i < 60; ++i) {
        const std::size_t sizes[] = {1, 3, 40, 700, 5000, 30999, 31000};
        const bool compressible = round != 3;  // random bytes only up to 5000
        texts.push_back(RandomText(random, sizes[random() % (compressible ? 7 : 5)], compressible));
      }
      ExpectTextsReadBack(texts, fill);
    }
  }
}

// Consecutive texts share a block while they fit its fill; a text above the fill stands
// alone. Against a model packing the same sizes greedily (texts that compress, so that no
// block is split for not shrinking).
TEST(BlockWriter, BlocksFillUpToTheirChosenSize) {
  std::mt19937 random(23);
  for (const std::size_t fill : {100, 2048, 4096, 16384, 31000}) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
      const std::size_t sizes[] = {40, 99, 100, 101, 700, 2047, 2049, 5000, 31000};
      texts.push_back(RandomText(random, sizes[random() % 9], true));
    }
    std::vector<TextPlacement> placements;
    ExpectTextsReadBack(texts, fill, &placements);
    ASSERT_EQ(texts.size(), placements.size()) << fill;
    std::size_t modelFill = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const bool modelStartsBlock = i == 0 || (modelFill > 0 && modelFill + texts[i].size() > fill);
      if (modelStartsBlock) modelFill = 0;
      modelFill += texts[i].size();
      EXPECT_EQ(modelStartsBlock, i == 0 || placements[i].block != placements[i - 1].block) << fill << " " << i;
      EXPECT_EQ(modelFill - texts[i].size(), placements[i].rec) << fill << " " << i;
    }
  }
}

// The blocks are encoded by however many threads, each reusing its codec buffers from
// block to block: the file must not depend on either.
TEST(BlockWriter, TheFileIsTheSameWhateverTheThreads) {
  std::mt19937 random(31);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    const std::size_t sizes[] = {3, 40, 300, 900, 2500, 12000};
    texts.push_back(RandomText(random, sizes[random() % 6], i % 7 != 0));
  }
  testing::TempDir dir;
  std::vector<std::string> files;
  for (const unsigned threads : {1u, 3u, 4u}) {
    const auto path = dir.path() / ("t" + std::to_string(threads) + ".atx");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    BlockWriter writer(file);
    for (const std::string& text : texts) writer.Add(text);
    writer.Finish(threads);
    std::fclose(file);
    files.push_back(testing::ReadFile(path));
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], files[2]);
}

TEST(BlockWriter, RefusesABlockFillOutsideABlock) {
  testing::TempDir dir;
  std::FILE* file = std::fopen((dir.path() / "t.atx").c_str(), "wb");
  ASSERT_NE(nullptr, file);
  EXPECT_THROW(BlockWriter(file, 0), BuildError);
  EXPECT_THROW(BlockWriter(file, 31001), BuildError);
  std::fclose(file);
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
