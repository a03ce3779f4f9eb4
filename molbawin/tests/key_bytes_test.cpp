// The word-wise key helpers against byte-by-byte answers, over every length and position a
// key of up to 255 bytes can give them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "key_bytes.h"

namespace molbawin {
namespace {

// The largest offset plus the largest length is 7 + 255 = 262, so bytes stay free behind the run
// to show an overrun.
constexpr std::size_t kRoom = 300;

TEST(KeyBytes, FillSetsExactlyTheRunOfEveryLength) {
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t length = 0; length <= 255; ++length) {
      std::array<std::uint8_t, kRoom> bytes;
      bytes.fill(0xA5);
      fill_bytes(bytes.data() + offset, 0x20, length);
      for (std::size_t i = 0; i < kRoom; ++i) {
        const bool inside = i >= offset && i < offset + length;
        // Checking the whole array catches a write before the offset or past the run, and length 0
        // must leave 0xA5 everywhere.
        ASSERT_EQ(bytes[i], inside ? 0x20 : 0xA5) << "offset " << offset << " length " << length << " at " << i;
      }
    }
  }
}

TEST(KeyBytes, DifferencesAndRunsEndWhereTheFirstUnlikeByteIs) {
  for (std::size_t length = 0; length <= 70; ++length) {
    // At at == length the arrays are equal, and both helpers must then return the length itself.
    for (std::size_t at = 0; at <= length; ++at) {
      std::array<std::uint8_t, kRoom> a;
      std::array<std::uint8_t, kRoom> b;
      a.fill(0x20);
      b.fill(0x20);
      if (at < length) b[at] = 0x21;
      EXPECT_EQ(first_difference(a.data(), b.data(), length), at) << length << " " << at;
      EXPECT_EQ(first_unlike(b.data(), 0x20, length), at) << length << " " << at;
    }
  }
  // The result is the index plus one, negative when the first byte is smaller.
  EXPECT_EQ(difference_at(4, 'b', 'a'), 5);
  EXPECT_EQ(difference_at(4, 'a', 'b'), -5);
}

}  // namespace
}  // namespace molbawin
