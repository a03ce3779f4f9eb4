// Searches and raises over short arrays of sorted 16-bit cells, eight cells at a time and
// without data-dependent branches: the frequency model's tables are searched for every
// coded bit, and a branch per comparison mispredicts on half of them.
//
// Arrays hold a multiple of kLanes cells, start 16-byte aligned and are sorted, so that
// the cells below a value form a leading run (ascending arrays) or a trailing one
// (non-increasing arrays): a comparison mask then gives the run's length by its first
// change.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parlino::codec::sorted_cells {

inline constexpr int kLanes = 8;
// Masks hold two bits per cell.
inline constexpr int kMaxCells = 32;

// Bits 2i and 2i + 1 set when cell i is below value; count <= kMaxCells.
inline std::uint64_t BelowMask(const std::uint16_t* cells, int count, std::uint16_t value) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  // SSE2 compares signed: flipping the top bit of both sides orders them as unsigned.
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i bound = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(value)), flip);
  for (int i = 0; i < count; i += kLanes) {
    const __m128i lanes = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(cells + i)), flip);
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi16(lanes, bound)));
    mask |= static_cast<std::uint64_t>(bits) << (2 * i);
  }
#else
  for (int i = 0; i < count; ++i) {
    if (cells[i] < value) mask |= std::uint64_t{3} << (2 * i);
  }
#endif
  return mask;
}

// In an ascending array: how many cells are below value.
inline int CountBelowAscending(const std::uint16_t* cells, int count, std::uint16_t value) {
  const std::uint64_t below = BelowMask(cells, count, value);
  return below == ~std::uint64_t{0} ? kMaxCells : __builtin_ctzll(~below) / 2;
}

// In a non-increasing array: how many cells are at or above value.
inline int CountAtLeastDescending(const std::uint16_t* cells, int count, std::uint16_t value) {
  const std::uint64_t below = BelowMask(cells, count, value);
  return below == 0 ? count : __builtin_ctzll(below) / 2;
}

// Adds 1 to every cell i of the count at cells (a multiple of kLanes) with after < i <=
// last. Whole aligned lanes are rewritten, so that the searches after a raise read what
// it stored straight from the store buffer, which a search across two partly written
// lanes could not.
inline void RaiseBetween(std::uint16_t* cells, int count, int after, int last) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi16(static_cast<short>(after));
  const __m128i high = _mm_set1_epi16(static_cast<short>(last + 1));
  __m128i index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i step = _mm_set1_epi16(kLanes);
  for (int i = 0; i < count; i += kLanes) {
    __m128i* at = reinterpret_cast<__m128i*>(cells + i);
    const __m128i raise = _mm_and_si128(_mm_cmpgt_epi16(index, low), _mm_cmplt_epi16(index, high));
    _mm_store_si128(at, _mm_sub_epi16(_mm_load_si128(at), raise));
    index = _mm_add_epi16(index, step);
  }
#else
  for (int i = 0; i < count; ++i) {
    if (i > after && i <= last) ++cells[i];
  }
#endif
}

}  // namespace parlino::codec::sorted_cells
