// The stream's CodecMode (its first three bits) and the frequency models each mode uses.
//
//   mode  literal        distance high byte H           length L
//   0     raw 8 bits     flag; if set, raw 8 bits       3 bits; escape 7, raw 8 bits
//   1     raw 8 bits     flag; if set, distance model   3 bits; escape 7, length model
//   2     raw 8 bits     distance model                 length model
//   3     literal model  distance model                 length model
#pragma once

#include <cstdint>
#include <optional>

#include "parlino/codec/codec.h"
#include "parlino/codec/frequency_model.h"

namespace parlino::codec {

enum class CodecMode : std::uint8_t { kPlain = 0, kFlagged = 1, kModelled = 2, kLiteralModelled = 3 };

inline constexpr int kModeBits = 3;

// In modes 0 and 1 a length up to kMaxShortLength is a 3-bit code L - 2; the code
// kLongLengthEscape announces a longer one.
inline constexpr std::int32_t kMaxShortLength = 8;
inline constexpr unsigned kLongLengthEscape = 7;

// 0 for mode 0, 2 for modes 1 and 2, 3 for mode 3.
int ModelCount(CodecMode mode);

inline bool HighByteFlagged(CodecMode mode) { return mode == CodecMode::kPlain || mode == CodecMode::kFlagged; }

// The models of one stream, placed at the start of the work area and biased as compressor
// and expander both expect them before the first token.
struct ModelSet {
  ModelSet(CodecMode mode, std::uint8_t* work);

  std::optional<FrequencyModel> distance;
  std::optional<FrequencyModel> length;
  std::optional<FrequencyModel> literal;
};

}  // namespace parlino::codec
