// Reads bits least significant bit first. Bits beyond the end of the input read as 0, so a
// token of a truncated stream can be decoded without reading past the input; the caller
// tests AtEnd at the start of each token.
#pragma once

#include <cstdint>

#include "platform/kernel/byte_order.h"

namespace parlino::codec {

class BitReader {
 public:
  BitReader(const std::uint8_t* src, std::int32_t srcLen) : src_(src), srcLen_(srcLen < 0 ? 0 : srcLen) {}

  unsigned Bit() {
    if (available_ == 0) Refill();
    unsigned bit = static_cast<unsigned>(buffer_ & 1);
    buffer_ >>= 1;
    --available_;
    return bit;
  }

  // `count` bits (count <= 8), the first read in the lowest bit.
  unsigned Bits(int count) {
    if (available_ < count) Refill();
    unsigned value = static_cast<unsigned>(buffer_ & ((1u << count) - 1));
    buffer_ >>= count;
    available_ -= count;
    return value;
  }

  // True when the byte that holds the next bit lies at or beyond the end of the input.
  bool AtEnd() const { return (nextByte_ * 8 - available_) / 8 >= srcLen_; }

 private:
  void Refill() {
    if (nextByte_ + 8 <= srcLen_) {
      // Bits of a byte only partly taken are or-ed in again at the same place next time.
      buffer_ |= platform::load_le64(src_ + nextByte_) << available_;
      int whole = (63 - available_) >> 3;
      nextByte_ += whole;
      available_ += whole * 8;
      return;
    }
    while (available_ <= 56) {
      std::uint64_t byte = nextByte_ < srcLen_ ? src_[nextByte_] : 0;
      buffer_ |= byte << available_;
      ++nextByte_;
      available_ += 8;
    }
  }

  const std::uint8_t* src_;
  std::int64_t srcLen_;
  std::int64_t nextByte_ = 0;
  std::uint64_t buffer_ = 0;
  int available_ = 0;
};

}  // namespace parlino::codec
