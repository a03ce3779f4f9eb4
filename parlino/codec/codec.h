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

// CompressBlock's types: type 1 writes literals and short lengths raw (mode 0), type 2 adds
// a model for the high bytes of distances (mode 1), type 3 models literals too (mode 3,
// the densest, which every stored text uses).
inline constexpr int kTypeRaw = 1;
inline constexpr int kTypeFlagged = 2;
inline constexpr int kTypeModelled = 3;

// Work areas: the largest CompressBlock takes, which is also the size every caller
// allocates, and the smallest each function accepts.
inline constexpr std::int32_t kWorkAreaSize = 65500;
inline constexpr std::int32_t kMinCompressWorkSize = 16384;
inline constexpr std::int32_t kMinExpandWorkSize = 5120;

// Sources, capacities and streams are at most this long; it keeps the 16-bit totals of
// the models and the 16-bit positions of the match finder in range.
inline constexpr std::int32_t kMaxBlockBytes = 65000;

// type kTypeRaw, kTypeFlagged or kTypeModelled. Returns the stream length; srcLen when the
// source did not shrink; -2 bad type, -4 workSize outside kMinCompressWorkSize..kWorkAreaSize,
// -3 srcLen or destCap negative or above kMaxBlockBytes.
std::int32_t CompressBlock(int type, std::uint8_t* dest, std::int32_t destCap, const std::uint8_t* src,
                           std::int32_t srcLen, void* work, std::int32_t workSize);

// Returns the bytes written to dest (at most destCap); -2 mode above 3, -4 workSize below
// kMinExpandWorkSize, -3 srcLen or destCap negative or above kMaxBlockBytes, -1 damaged stream (the input ends
// before the end token, or a distance reaches before the output's start or is 0).
std::int32_t ExpandBlock(std::uint8_t* dest, std::int32_t destCap, const std::uint8_t* src, std::int32_t srcLen,
                         void* work, std::int32_t workSize);

}  // namespace parlino::codec
