// The framing of the entry text file: blocks found only through OffsetRecord BLOCK values.
// A block is
// | Offset | Size    | Content                                                         |
// |--------|---------|-----------------------------------------------------------------|
// | 0      | 6 bytes | compressed length L in ASCII: leading spaces and tabs skipped,  |
// |        |         | optional + or -, then digits up to another character or byte 6  |
// | 6      | L bytes | an entry codec stream, 1 <= L <= kBlockLimit, expanding to at   |
// |        |         | most kBlockLimit bytes                                          |
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace parlino::dataset {

// The one size limit of the data set's texts: a block's stream, its expanded text and
// a whole written frame never exceed it, nor does a user's text reach it.
inline constexpr std::int32_t kBlockLimit = 31000;

inline constexpr std::size_t kBlockLengthFieldSize = 6;
inline constexpr std::int32_t kMaxBlockStreamLength = kBlockLimit;
inline constexpr std::int32_t kMaxExpandedBlockLength = kBlockLimit;
// Frames written by the builder never exceed this many bytes, header included, so that a
// reader taking kMaxWrittenFrameSize bytes at BLOCK always holds the whole stream.
inline constexpr std::size_t kMaxWrittenFrameSize = kBlockLimit;

// The number in a length field as the reader takes it (0 when it holds no digits).
std::int32_t ParseBlockLength(std::span<const std::uint8_t, kBlockLengthFieldSize> field);
// Right-aligned, space-padded decimal; length must lie in 1..kMaxBlockStreamLength.
std::array<std::uint8_t, kBlockLengthFieldSize> FormatBlockLength(std::int32_t length);

// Appends the length field and the stream (1..kMaxBlockStreamLength bytes).
void AppendBlockFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> stream);

enum class BlockFrameStatus {
  ok,
  badLength,  // L is 0 or less, or above kMaxBlockStreamLength
  truncated,  // fewer than 6 + L bytes were available
};

// bytes: what was read at a BLOCK position. On ok, stream designates the L codec bytes.
BlockFrameStatus ReadBlockFrame(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t>& stream);

}  // namespace parlino::dataset
