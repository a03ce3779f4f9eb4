// Packs bits least significant bit first: stream bit k is bit k mod 8 of byte k / 8.
#pragma once

#include <cstdint>

namespace parlino::codec {

class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* dest) : dest_(dest) {}

  void Bit(unsigned bit) {
    pending_ |= bit << pendingBits_;
    if (++pendingBits_ == 8) FlushByte();
  }

  // The low `count` bits of value (count <= 8), least significant first.
  void Bits(unsigned value, int count) {
    pending_ |= (value & ((1u << count) - 1)) << pendingBits_;
    pendingBits_ += count;
    if (pendingBits_ >= 8) FlushByte();
  }

  // Bytes whose eight bits are all written; a partly filled byte does not count.
  std::int32_t CompletedBytes() const { return completed_; }

  // Pads the last byte with zero bits and returns the stream length in bytes.
  std::int32_t Finish() {
    if (pendingBits_ > 0) Bits(0, 8 - pendingBits_);
    return completed_;
  }

 private:
  void FlushByte() {
    dest_[completed_++] = static_cast<std::uint8_t>(pending_);
    pending_ >>= 8;
    pendingBits_ -= 8;
  }

  std::uint8_t* dest_;
  std::int32_t completed_ = 0;
  unsigned pending_ = 0;
  int pendingBits_ = 0;
};

}  // namespace parlino::codec
