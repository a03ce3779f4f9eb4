// A plain, slow transcription of the stream format used as the model in property tests:
// a frequency model that walks its lists, a token encoder for every mode, and a compressor
// with an unindexed match finder.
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

class PlainModel {
 public:
  PlainModel();
  void Update(int position);
  void Encode(int symbol, BitSink& out);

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

}  // namespace parlino::codec::reference
