/*
 * Exercises pointers made of a segment and an offset, which must be resolved before memory is
 * touched. A FarSegment registers a buffer while it lives, at() gives pointers into it, and the
 * resolve functions answer with the bytes only if the whole range lies inside and the access is
 * allowed. The string functions are tested on top of the same pointers.
 */
#include "platform/kernel/far_pointer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace platform {
namespace {

TEST(FarPointer, ResolvesOnlyWithinTheRegisteredBuffer) {
  std::array<std::uint8_t, 41> buffer{};
  FarSegment segment(buffer.data(), buffer.size(), FarAccess::read_write);
  ASSERT_TRUE(segment.valid());
  FarPointer slot = segment.at(1);
  EXPECT_EQ(resolve_far_write(slot, 40).data(), buffer.data() + 1);
  // From offset 1, 40 bytes end exactly at the buffer's 41; 41 bytes would end at 42 and are
  // refused whole, not shortened.
  EXPECT_TRUE(resolve_far_write(slot, 41).empty());
  EXPECT_EQ(resolve_far_rest(slot).size(), 40u);
  // The last valid offset is 40, so one past the end already gives the null pointer.
  EXPECT_EQ(segment.at(41), kNullFarPointer);
  EXPECT_TRUE(resolve_far_read(kNullFarPointer, 1).empty());
  EXPECT_TRUE(resolve_far_read(slot + 40, 1).empty());  // offset 41, past the end
}

TEST(FarPointer, ReadOnlySegmentsRefuseWritesAndStalePointersResolveToNothing) {
  const char text[] = "Haus";
  FarPointer stale;
  {
    FarSegment segment(text, sizeof text);
    stale = segment.at(0);
    EXPECT_EQ(resolve_far_read(stale, 5).size(), 5u);
    EXPECT_TRUE(resolve_far_write(stale, 1).empty());
  }
  // The end of the scope withdrew the registration, so the pointer resolves to nothing although
  // text itself still exists.
  EXPECT_TRUE(resolve_far_read(stale, 1).empty());
  // Tries both sides of the limit: kMaxSegmentSize bytes can be registered, one more cannot.
  std::vector<std::uint8_t> big(kMaxSegmentSize + 1);
  EXPECT_FALSE(FarSegment(big.data(), big.size()).valid());
  EXPECT_TRUE(FarSegment(big.data(), kMaxSegmentSize).valid());
}

TEST(FarPointer, MovedSegmentsKeepOneRegistration) {
  std::size_t before = registered_far_segments();
  std::array<std::uint8_t, 8> buffer{};
  FarSegment first(buffer.data(), buffer.size());
  FarPointer pointer = first.at(0);
  // The move hands the registration over: first becomes invalid, earlier pointers stay good and
  // the count stays at before + 1.
  FarSegment second = std::move(first);
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.at(0), pointer);
  EXPECT_EQ(registered_far_segments(), before + 1);
  // Assigning an empty segment gives up the registration that second held.
  second = FarSegment();
  EXPECT_EQ(registered_far_segments(), before);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(FarString, ReadsUpToTheNulAndWritesOnlyWhatFits) {
  std::array<char, 8> buffer = {'H', 'a', 'u', 's', 0, 'x', 'y', 'z'};
  FarSegment segment(buffer.data(), buffer.size(), FarAccess::read_write);
  EXPECT_EQ(read_far_string(segment.at(0)), "Haus");
  EXPECT_EQ(read_far_string(segment.at(5)), std::nullopt);  // no NUL before the segment ends
  EXPECT_FALSE(write_far_string(segment.at(2), 6, "1234567"));
  // Seven characters do not fit in 6, and the refusal leaves the buffer untouched, with no partial
  // write.
  EXPECT_EQ(buffer[2], 'u');
  EXPECT_TRUE(write_far_string(segment.at(2), 6, "123456"));  // exactly the size: no NUL
  EXPECT_EQ(std::string(buffer.data(), 8), "Ha123456");
  EXPECT_TRUE(write_far_string(segment.at(0), 8, "ab"));
  // With room to spare a NUL follows the text, and the 2 after it is left alone. The literal is
  // split because \02 would be read as one octal escape.
  EXPECT_EQ(std::string(buffer.data(), 4), std::string("ab\0"
                                                       "2",
                                                       4));
  // The stated size is what counts: 4 + 5 passes the end at 8, though the text itself would fit.
  EXPECT_FALSE(write_far_string(segment.at(4), 5, "a"));  // past the segment
}

}  // namespace
}  // namespace platform
