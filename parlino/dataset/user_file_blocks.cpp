/*
 * Walks a file image block by block, each block's total length leading to the next, and collects
 * the positions of those marked active. Marks and lengths come from the image itself, so they are
 * checked before the walk moves on.
 */
#include "parlino/dataset/user_file_blocks.h"

#include <algorithm>

#include "platform/kernel/byte_order.h"

namespace parlino::dataset {
namespace {

constexpr std::size_t kNumrecAt = 8;
constexpr std::size_t kNodeSizeAt = 42;
constexpr std::size_t kHeaderEnd = kNodeSizeAt + 2;
constexpr std::uint64_t kBlockHeaderSize = 10;
constexpr std::uint16_t kMarkActive = 0xFAFA;

bool IsBlockMark(std::uint16_t mark) {
  return mark == kMarkActive || mark == 0xFDFD || mark == 0xFCFC || mark == 0xFBBF || mark == 0xFEFE;
}

}  // namespace

std::vector<std::uint32_t> ActiveUserRecords(std::string_view image) {
  std::vector<std::uint32_t> records;
  if (image.size() < kHeaderEnd) return records;
  // Numrec is the offset of the last byte, so the end is one more; in 64 bits 0xFFFFFFFF + 1 does
  // not wrap to 0.
  const std::uint64_t end =
      std::min<std::uint64_t>(std::uint64_t{platform::load_le32(image.data() + kNumrecAt)} + 1, image.size());
  std::uint64_t position = platform::load_le16(image.data() + kNodeSizeAt);
  while (position != 0 && position + kBlockHeaderSize <= end) {
    const auto at = static_cast<std::size_t>(position);
    const std::uint16_t mark = platform::load_le16(image.data() + at);
    const std::uint32_t total = platform::load_le32(image.data() + at + 2);
    // A total of at least 10 also makes each step move forward, so the loop ends: blocks of 31 and
    // 40 bytes from 64 lead to 95 and 135.
    if (!IsBlockMark(mark) || total < kBlockHeaderSize || position + total > end) break;
    if (mark == kMarkActive) records.push_back(static_cast<std::uint32_t>(position));
    position += total;
  }
  return records;
}

}  // namespace parlino::dataset
