// ExpandBlock: parameter checks, token decoding, copies and the two damage cases.
#include <algorithm>
#include <cstring>

#include "parlino/codec/bit_reader.h"
#include "parlino/codec/codec.h"
#include "parlino/codec/codec_mode.h"

namespace parlino::codec {

namespace {

constexpr std::int32_t kDamaged = -1;

class TokenReader {
 public:
  TokenReader(CodecMode mode, std::uint8_t* work, BitReader& in) : mode_(mode), models_(mode, work), in_(in) {}

  std::uint8_t Literal() {
    if (models_.literal) return static_cast<std::uint8_t>(models_.literal->Decode(in_));
    return static_cast<std::uint8_t>(in_.Bits(8));
  }

  // The high byte of a distance, or FrequencyModel::kEndSymbol for the end token.
  std::int32_t HighByte() {
    if (HighByteFlagged(mode_)) {
      if (in_.Bit() == 0) return 0;
      if (mode_ == CodecMode::kPlain) {
        const std::int32_t high = static_cast<std::int32_t>(in_.Bits(8));
        return high == 0 ? FrequencyModel::kEndSymbol : high;
      }
    }
    return models_.distance->Decode(in_);
  }

  // 2 .. 258: a foreign stream may code length symbol 256.
  std::int32_t Length() {
    if (HighByteFlagged(mode_)) {
      const unsigned code = in_.Bits(3);
      if (code != kLongLengthEscape) return static_cast<std::int32_t>(code) + 2;
      if (mode_ == CodecMode::kPlain) return static_cast<std::int32_t>(in_.Bits(8)) + 2;
    }
    return models_.length->Decode(in_) + 2;
  }

  std::int32_t LowByte() { return static_cast<std::int32_t>(in_.Bits(8)); }

 private:
  CodecMode mode_;
  ModelSet models_;
  BitReader& in_;
};

// Front to back, so that a match longer than its distance repeats its start.
void CopyMatch(std::uint8_t* dest, std::int32_t at, std::int32_t distance, std::int32_t count) {
  if (distance >= count) {
    std::memcpy(dest + at, dest + at - distance, static_cast<std::size_t>(count));
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) dest[at + i] = dest[at + i - distance];
}

}  // namespace

std::int32_t ExpandBlock(std::uint8_t* dest, std::int32_t destCap, const std::uint8_t* src, std::int32_t srcLen,
                         void* work, std::int32_t workSize) {
  BitReader in(src, srcLen);
  const unsigned mode = in.Bits(kModeBits);
  if (mode > 3) return -2;
  if (workSize < kMinExpandWorkSize) return -4;
  // Beyond 65000 bytes the 16-bit model totals could overflow, and no compressed block
  // expands to more, so a larger capacity is refused like a larger source.
  if (srcLen < 0 || srcLen > kMaxBlockBytes || destCap < 0 || destCap > kMaxBlockBytes) return -3;

  TokenReader tokens(static_cast<CodecMode>(mode), static_cast<std::uint8_t*>(work), in);
  std::int32_t o = 0;
  for (;;) {
    if (in.AtEnd()) return kDamaged;
    if (in.Bit() == 0) {
      if (o == destCap) return o;
      dest[o++] = tokens.Literal();
      continue;
    }
    const std::int32_t high = tokens.HighByte();
    if (high == FrequencyModel::kEndSymbol) return o;
    const std::int32_t length = tokens.Length();
    const std::int32_t distance = 256 * high + tokens.LowByte();
    // Distance 0 would copy bytes not yet written; the compressor never writes it.
    if (distance > o || distance == 0) return kDamaged;
    if (o + length > destCap) {
      CopyMatch(dest, o, distance, destCap - o);
      return destCap;
    }
    CopyMatch(dest, o, distance, length);
    o += length;
  }
}

}  // namespace parlino::codec
