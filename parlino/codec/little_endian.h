// Byte-order-independent loads and stores on unaligned memory. The work area carries no
// alignment promise, so its 16-bit cells go through memcpy, which compiles to plain moves.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace parlino::codec {

inline std::uint16_t LoadCell(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void StoreCell(std::uint8_t* at, std::uint16_t value) {
  std::memcpy(at, &value, sizeof value);
}

// Eight bytes as a little-endian number: byte 0 in the lowest bits.
inline std::uint64_t LoadLittle64(const std::uint8_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  } else {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
  }
}

}  // namespace parlino::codec
