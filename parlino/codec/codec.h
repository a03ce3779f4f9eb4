// The entry codec: the one compressor and expander of every stored dictionary and user text.
// Pure computation on caller memory: no allocation, no state between calls; the tables
// live in the caller's work area. Results are wider than the stream format's 16-bit
// lengths so that lengths up to 65000 never read as errors.
#pragma once

#include <cstdint>

namespace parlino::codec {

// The capacity is tested before each token, so a stream may pass destCap by one token, the
// end token and the padding: dest must hold destCap + kCompressOverrun bytes. A partly
// filled last byte does not count towards destCap.
inline constexpr std::int32_t kCompressOverrun = 98;

// type 1, 2 or 3. Returns the stream length; srcLen when the source did not shrink;
// -2 bad type, -4 workSize outside 16384..65500, -3 srcLen or destCap negative or above 65000.
std::int32_t CompressBlock(int type, std::uint8_t* dest, std::int32_t destCap,
                           const std::uint8_t* src, std::int32_t srcLen,
                           void* work, std::int32_t workSize);

// Returns the bytes written to dest (at most destCap); -2 mode above 3, -4 workSize below
// 5120, -3 srcLen or destCap negative or above 65000, -1 damaged stream (the input ends
// before the end token, or a distance reaches before the output's start or is 0).
std::int32_t ExpandBlock(std::uint8_t* dest, std::int32_t destCap,
                         const std::uint8_t* src, std::int32_t srcLen,
                         void* work, std::int32_t workSize);

}  // namespace parlino::codec
