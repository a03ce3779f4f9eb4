// Fixed-width loads and stores on unaligned bytes: little-endian for every file field the
// system writes, big-endian where keys must sort as numbers, native order for scratch
// cells that never leave memory. Header-only and free of dependencies, so that every
// layer, the codec included, reads and writes its images through it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {

template <class Byte>
concept byte_like = sizeof(Byte) == 1 && std::is_integral_v<Byte>;

template <byte_like Byte>
inline std::uint16_t load_le16(const Byte* at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

template <byte_like Byte>
inline std::uint32_t load_le32(const Byte* at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Eight bytes, byte 0 in the lowest bits; one move on little-endian machines.
template <byte_like Byte>
inline std::uint64_t load_le64(const Byte* at) {
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, at, sizeof value);
  } else {
    const auto* p = reinterpret_cast<const std::uint8_t*>(at);
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  }
  return value;
}

template <byte_like Byte>
inline void store_le16(Byte* at, std::uint16_t value) {
  auto* p = reinterpret_cast<std::uint8_t*>(at);
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

template <byte_like Byte>
inline void store_le32(Byte* at, std::uint32_t value) {
  auto* p = reinterpret_cast<std::uint8_t*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <byte_like Byte>
inline std::uint16_t load_be16(const Byte* at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(at);
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

template <byte_like Byte>
inline std::uint32_t load_be32(const Byte* at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(at);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

template <byte_like Byte>
inline void store_be16(Byte* at, std::uint16_t value) {
  auto* p = reinterpret_cast<std::uint8_t*>(at);
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

template <byte_like Byte>
inline void store_be32(Byte* at, std::uint32_t value) {
  auto* p = reinterpret_cast<std::uint8_t*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Appends to a byte container, as a file image grows field by field.
template <class Bytes>
inline void append_le16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<typename Bytes::value_type>(value));
  out.push_back(static_cast<typename Bytes::value_type>(value >> 8));
}

template <class Bytes>
inline void append_le32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<typename Bytes::value_type>(value >> (8 * i)));
}

// A 16-bit cell in the machine's own order, at any alignment.
template <byte_like Byte>
inline std::uint16_t load_native16(const Byte* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <byte_like Byte>
inline void store_native16(Byte* at, std::uint16_t value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace platform
