// CompressBlock: parameter checks, the token loop with the match finder, the end token.
#include <algorithm>

#include "parlino/codec/bit_writer.h"
#include "parlino/codec/codec.h"
#include "parlino/codec/codec_mode.h"
#include "parlino/codec/match_finder.h"

namespace parlino::codec {

namespace {

constexpr std::int32_t kFarForPair = 256;  // a 2-byte match further back is a literal

struct TypeLayout {
  CodecMode mode;
  std::int32_t buckets;
};

// CompressBlock has already checked the range, so the default takes the types that are left. None
// selects CodecMode::kModelled, though ExpandBlock reads it.
TypeLayout LayoutFor(int type) {
  switch (type) {
    case kTypeRaw:
      return {CodecMode::kPlain, 1511};
    case kTypeFlagged:
      return {CodecMode::kFlagged, 337};
    default:
      return {CodecMode::kLiteralModelled, 337};
  }
}

class TokenWriter {
 public:
  TokenWriter(CodecMode mode, std::uint8_t* work, std::uint8_t* dest) : mode_(mode), models_(mode, work), out_(dest) {
    out_.Bits(static_cast<unsigned>(mode), kModeBits);
  }

  std::int32_t CompletedBytes() const { return out_.CompletedBytes(); }

  void Literal(std::uint8_t byte) {
    out_.Bit(0);
    if (models_.literal) {
      models_.literal->Encode(byte, out_);
    } else {
      out_.Bits(byte, 8);
    }
  }

  // Fields go out as high byte, length, low byte, the order in which ExpandBlock reads them.
  // Length 10 at distance 300 gives high byte 1, code 8 and low byte 44.
  void Match(std::int32_t length, std::int32_t distance) {
    out_.Bit(1);
    HighByte(distance >> 8);
    const std::int32_t code = length - 2;
    if (HighByteFlagged(mode_)) {
      if (length <= kMaxShortLength) {
        out_.Bits(static_cast<unsigned>(code), 3);
      } else {
        // Codes 0 to 6 cover lengths 2 to 8, which leaves 7 free as the escape. The whole code
        // follows, not the excess: length 9 sends 7 again.
        out_.Bits(kLongLengthEscape, 3);
        if (models_.length) {
          models_.length->Encode(code, out_);
        } else {
          out_.Bits(static_cast<unsigned>(code), 8);
        }
      }
    } else {
      models_.length->Encode(code, out_);
    }
    out_.Bits(static_cast<unsigned>(distance & 0xFF), 8);
  }

  // The end token, zero padding; returns the stream length.
  std::int32_t End() {
    out_.Bit(1);
    if (mode_ == CodecMode::kPlain) {
      // A set flag with high byte 0 cannot come from a match, since HighByte clears the flag for
      // 0, so the pair can mark the end.
      out_.Bit(1);
      out_.Bits(0, 8);
    } else {
      if (mode_ == CodecMode::kFlagged) out_.Bit(1);
      models_.distance->Encode(FrequencyModel::kEndSymbol, out_);
    }
    return out_.Finish();
  }

 private:
  void HighByte(std::int32_t high) {
    if (HighByteFlagged(mode_)) {
      // In mode 1 a zero high byte leaves the distance model untouched; the expander skips its
      // update too, which keeps both models in step.
      if (high == 0) {
        out_.Bit(0);
        return;
      }
      out_.Bit(1);
    }
    if (models_.distance) {
      models_.distance->Encode(high, out_);
    } else {
      out_.Bits(static_cast<unsigned>(high), 8);
    }
  }

  CodecMode mode_;
  ModelSet models_;
  BitWriter out_;
};

}  // namespace

// Failed checks return before dest or work is touched. An empty source still produces the mode
// bits and the end token, but the result is 0 because it is capped at srcLen.
std::int32_t CompressBlock(int type, std::uint8_t* dest, std::int32_t destCap, const std::uint8_t* src,
                           std::int32_t srcLen, void* work, std::int32_t workSize) {
  if (type < kTypeRaw || type > kTypeModelled) return -2;
  if (workSize < kMinCompressWorkSize || workSize > kWorkAreaSize) return -4;
  if (srcLen < 0 || srcLen > kMaxBlockBytes || destCap < 0 || destCap > kMaxBlockBytes) return -3;

  const TypeLayout layout = LayoutFor(type);
  auto* area = static_cast<std::uint8_t*>(work);
  const std::int32_t modelBytes = ModelCount(layout.mode) * FrequencyModel::kImageSize;
  // The table gets what the models leave: in mode 3 each further 2 * 337 = 674 bytes add one slot
  // per bucket.
  const std::int32_t depth = MatchFinder::DepthFor(workSize - modelBytes, layout.buckets);
  TokenWriter tokens(layout.mode, area, dest);
  MatchFinder finder(area + modelBytes, layout.buckets, depth, src, srcLen);

  // The capacity is tested only before each token: the stream may pass it by one token,
  // the end token and the padding (kCompressOverrun).
  std::int32_t p = 0;
  while (p < srcLen && tokens.CompletedBytes() < destCap) {
    const Match match = finder.Longest(p);
    std::int32_t covered = 1;
    if (match.length < 2 || (match.length == 2 && p - match.position > kFarForPair)) {
      tokens.Literal(src[p]);
    } else {
      tokens.Match(match.length, p - match.position);
      covered = match.length;
    }
    // Positions inside a match go in too, so later matches can start there. The search comes first
    // because inserting could overwrite the oldest candidates for p.
    finder.Insert(p, p + covered);
    p += covered;
  }
  const std::int32_t written = tokens.End();
  return std::min(written, srcLen);
}

}  // namespace parlino::codec
