/*
 * Writes and reads blocks that start with their own length: AppendBlockFrame puts a six-byte
 * decimal field before the stream, and ReadBlockFrame parses that field to find where the stream
 * ends. The parser accepts more than the formatter writes, such as signs, tabs and leading zeros.
 * It does not judge the number; ReadBlockFrame checks the range.
 */
#include "parlino/dataset/block_frame.h"

#include <cassert>

namespace parlino::dataset {

std::int32_t ParseBlockLength(std::span<const std::uint8_t, kBlockLengthFieldSize> field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  std::int32_t value = 0;  // at most six digits: no overflow
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

std::array<std::uint8_t, kBlockLengthFieldSize> FormatBlockLength(std::int32_t length) {
  assert(length >= 1 && length <= kMaxBlockStreamLength);
  std::array<std::uint8_t, kBlockLengthFieldSize> field;
  field.fill(' ');
  // Fills from the right: 512 puts '2' in byte 5, '1' in byte 4 and '5' in byte 3.
  for (std::size_t i = field.size(); length > 0; length /= 10)
    field[--i] = static_cast<std::uint8_t>('0' + length % 10);
  return field;
}

void AppendBlockFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> stream) {
  const auto field = FormatBlockLength(static_cast<std::int32_t>(stream.size()));
  out.insert(out.end(), field.begin(), field.end());
  out.insert(out.end(), stream.begin(), stream.end());
}

BlockFrameStatus ReadBlockFrame(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t>& stream) {
  if (bytes.size() < kBlockLengthFieldSize) return BlockFrameStatus::truncated;
  const std::int32_t length = ParseBlockLength(bytes.first<kBlockLengthFieldSize>());
  if (length <= 0 || length > kMaxBlockStreamLength) return BlockFrameStatus::badLength;
  // The subtraction cannot wrap, since at least six bytes are present, and length is known to be
  // positive before the cast.
  if (bytes.size() - kBlockLengthFieldSize < static_cast<std::size_t>(length)) return BlockFrameStatus::truncated;
  // A view into the caller's bytes, not a copy; with any other status stream stays as it was.
  stream = bytes.subspan(kBlockLengthFieldSize, static_cast<std::size_t>(length));
  return BlockFrameStatus::ok;
}

}  // namespace parlino::dataset
