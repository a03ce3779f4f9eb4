/*
 * Walks the chain of blocks in the image of a user file and collects the offsets of the active
 * ones. The header gives the offset of the first block and the end of the used part; each block
 * then gives its own length, which leads to the next.
 */
#include "tools/dictbuild/user_file_blocks.h"

#include <algorithm>

namespace parlino::dictbuild {
namespace {

constexpr std::size_t kNumrecAt = 8;
constexpr std::size_t kNodeSizeAt = 42;
constexpr std::size_t kHeaderEnd = kNodeSizeAt + 2;
constexpr std::uint64_t kBlockHeaderSize = 10;
constexpr std::uint16_t kMarkActive = 0xFAFA;

bool IsBlockMark(std::uint16_t mark) {
  return mark == kMarkActive || mark == 0xFDFD || mark == 0xFCFC || mark == 0xFBBF || mark == 0xFEFE;
}

std::uint32_t LoadLittleEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

std::vector<std::uint32_t> ActiveUserRecords(std::string_view image) {
  std::vector<std::uint32_t> records;
  if (image.size() < kHeaderEnd) return records;
  // The stored value is taken as the offset of the last used byte, so 99 gives an end of 100.
  // Adding in 64 bits keeps the largest value from wrapping to zero, and the image size caps it.
  const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{LoadLittleEndian(image, kNumrecAt, 4)} + 1, image.size());
  std::uint64_t position = LoadLittleEndian(image, kNodeSizeAt, 2);
  while (position != 0 && position + kBlockHeaderSize <= end) {
    const auto at = static_cast<std::size_t>(position);
    const std::uint16_t mark = static_cast<std::uint16_t>(LoadLittleEndian(image, at, 2));
    const std::uint32_t total = LoadLittleEndian(image, at + 2, 4);
    // A length below the block header size would stall the walk or land inside the header, so it
    // ends here, and the records found so far are still returned.
    if (!IsBlockMark(mark) || total < kBlockHeaderSize || position + total > end) break;
    if (mark == kMarkActive) records.push_back(static_cast<std::uint32_t>(position));
    position += total;
  }
  return records;
}

}  // namespace parlino::dictbuild
