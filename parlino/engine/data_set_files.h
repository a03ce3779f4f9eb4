// The files of one direction's data set, and the framing of the entry text file.
//
// Entry text file: blocks found only through OffsetRecord BLOCK values. A block is
// | Offset | Size    | Content                                                         |
// |--------|---------|-----------------------------------------------------------------|
// | 0      | 6 bytes | compressed length L in ASCII: leading spaces and tabs skipped,  |
// |        |         | optional + or -, then digits up to another character or byte 6  |
// | 6      | L bytes | an entry codec stream, 1 <= L <= 31000, expanding to <= 31000   |
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::engine {

enum class Direction { englishGerman, germanEnglish };

// Each name keeps its leading backslash: it is appended unchanged to the dictionary directory.
struct DataSetFileNames {
  std::string_view keywordIndex;
  std::string_view offsetFile;
  std::string_view entryTextFile;
  std::string_view userRecordFile;
};

DataSetFileNames FileNamesOf(Direction direction);

// Directory followed by one of the names above (DOS-style, for the platform's file services).
std::string DataSetPath(std::string_view directory, std::string_view fileName);

inline constexpr std::size_t kBlockLengthFieldSize = 6;
inline constexpr std::int32_t kMaxBlockStreamLength = 31000;
inline constexpr std::int32_t kMaxExpandedBlockLength = 31000;
// Frames written by the builder never exceed this many bytes, header included, so that a
// reader taking 31000 bytes at BLOCK always holds the whole stream.
inline constexpr std::size_t kMaxWrittenFrameSize = 31000;

// The number in a length field as the reader takes it (0 when it holds no digits).
std::int32_t ParseBlockLength(std::span<const std::uint8_t, kBlockLengthFieldSize> field);
// Right-aligned, space-padded decimal; length must lie in 1..31000.
std::array<std::uint8_t, kBlockLengthFieldSize> FormatBlockLength(std::int32_t length);

// Appends the length field and the stream (1..kMaxBlockStreamLength bytes).
void AppendBlockFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> stream);

enum class BlockFrameStatus {
  ok,
  badLength,  // L is 0 or less, or above 31000
  truncated,  // fewer than 6 + L bytes were available
};

// bytes: what was read at a BLOCK position. On ok, stream designates the L codec bytes.
BlockFrameStatus ReadBlockFrame(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t>& stream);

}  // namespace parlino::engine
