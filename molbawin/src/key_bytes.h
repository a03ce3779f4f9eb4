// Byte-wise key comparison in words: the node codec and the node searches compare keys
// that run long, and sorted neighbours share long prefixes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace molbawin {

// The first of length bytes where a and b differ, or length; a word at a time, since
// keys run long and sorted neighbours share long prefixes.
inline std::size_t first_difference(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x == y) continue;
    const std::uint64_t differing = x ^ y;
    const int bit =
        std::endian::native == std::endian::little ? std::countr_zero(differing) : std::countl_zero(differing);
    return i + static_cast<std::size_t>(bit / 8);
  }
  while (i < length && a[i] == b[i]) ++i;
  return i;
}

// The first of length bytes of a that is not byte, or length.
inline std::size_t first_unlike(const std::uint8_t* a, std::uint8_t byte, std::size_t length) {
  const std::uint64_t run = 0x0101010101010101ull * byte;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, a + i, 8);
    if (x != run) break;
  }
  while (i < length && a[i] == byte) ++i;
  return i;
}

// Sets length bytes to byte. Pad runs are mostly short and of every length, and the
// compiler's inline fill of a length known only at run time starts slowly: runs of up to
// 64 bytes take two stores of a power-of-two size, the second overlapping the first.
inline void fill_bytes(std::uint8_t* to, std::uint8_t byte, std::size_t length) {
  const std::uint64_t word = 0x0101010101010101ull * byte;
  const std::uint64_t run[4] = {word, word, word, word};
  if (length > 64) {
    std::memset(to, byte, length);
  } else if (length >= 32) {
    std::memcpy(to, run, 32);
    std::memcpy(to + length - 32, run, 32);
  } else if (length >= 16) {
    std::memcpy(to, run, 16);
    std::memcpy(to + length - 16, run, 16);
  } else if (length >= 8) {
    std::memcpy(to, run, 8);
    std::memcpy(to + length - 8, run, 8);
  } else if (length >= 4) {
    std::memcpy(to, run, 4);
    std::memcpy(to + length - 4, run, 4);
  } else {
    for (std::size_t i = 0; i < length; ++i) to[i] = byte;
  }
}

// Copies length bytes between buffers that do not overlap. Keys and their stored parts run
// to any length up to 255, mostly short; as with fill_bytes, up to 64 bytes take two copies
// of a power-of-two size instead of a call.
inline void copy_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t length) {
  if (length > 64) {
    std::memcpy(to, from, length);
  } else if (length >= 32) {
    std::memcpy(to, from, 32);
    std::memcpy(to + length - 32, from + length - 32, 32);
  } else if (length >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + length - 16, from + length - 16, 16);
  } else if (length >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + length - 4, from + length - 4, 4);
  } else {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

// compare_keys' answer for a difference at index i.
inline std::int16_t difference_at(std::size_t i, std::uint8_t a, std::uint8_t b) {
  const auto k = static_cast<std::int16_t>(i + 1);
  return a > b ? k : static_cast<std::int16_t>(-k);
}

}  // namespace molbawin
