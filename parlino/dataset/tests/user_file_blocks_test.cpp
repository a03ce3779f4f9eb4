// The walk over a user record file's blocks: active records in file order, free space and
// index nodes passed over, and the walk ending where the chain stops being blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "parlino/dataset/user_file_blocks.h"
#include "testing/file_bytes.h"

namespace parlino::dataset {
namespace {

constexpr std::uint16_t kHeaderArea = 64;
constexpr std::size_t kBlockHeaderSize = 10;

using parlino::testing::PatchLittleEndian;

// A file image: a header area of 64 bytes, then the blocks given as (mark, total length);
// numrec is the last byte of the last block unless numrecShift moves it.
std::string FileOf(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& blocks, int numrecShift = 0) {
  std::string image(kHeaderArea, '\0');
  PatchLittleEndian(image, 42, kHeaderArea, 2);
  for (const auto& [mark, total] : blocks) {
    // A block shorter than its header keeps what of the header fits.
    std::string block(std::max<std::size_t>(total, kBlockHeaderSize), 'd');
    PatchLittleEndian(block, 0, mark, 2);
    PatchLittleEndian(block, 2, total, 4);
    PatchLittleEndian(block, 6, 0, 4);
    image += block.substr(0, total);
  }
  PatchLittleEndian(image, 8, static_cast<std::uint32_t>(static_cast<int>(image.size()) - 1 + numrecShift), 4);
  return image;
}

TEST(UserFileBlocksTest, ActiveRecordsAreFoundUntilTheChainStops) {
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"records between free space and an index node",
       FileOf({{0xFEFE, 31}, {0xFAFA, 40}, {0xFDFD, 50}, {0xFBBF, 30}, {0xFAFA, 20}}),
       {95, 215}},
      {"an empty file", FileOf({}), {}},
      {"a bad mark ends the walk", FileOf({{0xFAFA, 40}, {0x1234, 40}, {0xFAFA, 40}}), {64}},
      {"never-written room ends the walk", FileOf({{0xFAFA, 40}, {0xFFFF, 40}}), {64}},
      {"a total below a header ends the walk", FileOf({{0xFAFA, 4}, {0xFAFA, 40}}), {}},
      {"a block past numrec is not read", FileOf({{0xFAFA, 40}, {0xFAFA, 40}}, -1), {64}},
      {"numrec beyond the image", FileOf({{0xFAFA, 40}}, 1000), {64}},
      {"a header area beyond the image", std::string(44, '\xff'), {}},
      {"a truncated header", std::string(20, '\0'), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ActiveUserRecords(c.image)) << c.what;
}

}  // namespace
}  // namespace parlino::dataset
