// A plain, slow transcription of the stream format used as the model in property tests:
// a frequency model that walks its lists, a token encoder for every mode, a compressor
// with an unindexed match finder, and an expander that reads bit by bit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace parlino::codec::reference {

class BitSink {
 public:
  void Bit(unsigned bit) { bits_.push_back(bit != 0); }
  void Bits(unsigned value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  std::int32_t CompletedBytes() const { return static_cast<std::int32_t>(bits_.size() / 8); }
  std::size_t BitCount() const { return bits_.size(); }
  // Packs least significant bit first, zero-padded to a byte boundary.
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::vector<bool> bits_;
};

// Bits of the first srcLen bytes, least significant first; bits past them read as 0.
class BitStream {
 public:
  BitStream(const std::vector<std::uint8_t>& bytes, std::int32_t srcLen) : bytes_(bytes), srcLen_(srcLen) {}
  unsigned Bit();
  unsigned Bits(int count);
  // The byte holding the next bit lies at or beyond srcLen.
  bool AtEnd() const { return static_cast<std::int64_t>(next_ / 8) >= srcLen_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::int32_t srcLen_;
  std::size_t next_ = 0;
};

class PlainModel {
 public:
  PlainModel();
  void Update(int position);
  void Encode(int symbol, BitSink& out);
  int Decode(BitStream& in);
  // The model's tables as the work area holds them (native byte order).
  void AppendImage(std::vector<std::uint8_t>& image) const;

  std::array<std::uint16_t, 257> freq;
  std::array<std::uint16_t, 257> symAt;
  std::array<std::uint16_t, 257> posOf;
  std::uint16_t total;
};

// length 0: a literal; otherwise a match of `length` bytes (2..258) `distance` bytes back.
struct Token {
  int length = 0;
  int distance = 0;
  std::uint8_t literal = 0;
};

class TokenEncoder {
 public:
  explicit TokenEncoder(int mode);
  void Write(const Token& token);
  void End();
  BitSink& Sink() { return out_; }

 private:
  void HighByte(int high);
  int mode_;
  PlainModel distance_, length_, literal_;
  BitSink out_;
};

// A complete stream of the tokens in the given mode, with end token and padding.
std::vector<std::uint8_t> EncodeTokens(int mode, const std::vector<Token>& tokens);

// The stream CompressBlock writes for valid parameters, and its result.
struct Compressed {
  std::vector<std::uint8_t> stream;
  std::int32_t result;
};
Compressed Compress(int type, const std::vector<std::uint8_t>& src, std::int32_t destCap, std::int32_t workSize);

// What ExpandBlock gives for the first srcLen bytes of stream: its result, the bytes it
// writes, and the image of its models at the start of the work area when it returns
// after its parameter checks.
struct Expanded {
  std::int32_t result;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> modelImage;
};
Expanded Expand(const std::vector<std::uint8_t>& stream, std::int32_t srcLen, std::int32_t destCap,
                std::int32_t workSize);

}  // namespace parlino::codec::reference
