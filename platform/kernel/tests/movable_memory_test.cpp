/*
 * Checks memory blocks that are named by handles and reached through a pointer only while locked.
 * Locks are counted, and a block can be freed only once each lock has been undone. A freed handle
 * must not reach a later block.
 */
#include "platform/kernel/movable_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

TEST(MovableMemory, BlocksStartZeroedAndKeepTheirContentsAcrossLocks) {
  const MovableHandle h = allocate_movable(300);
  ASSERT_NE(h, kNoMemory);
  EXPECT_EQ(movable_size(h), 300u);
  auto* bytes = static_cast<unsigned char*>(lock_movable(h));
  ASSERT_NE(bytes, nullptr);
  for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(bytes[i], 0) << i;
  std::memset(bytes, 0xAB, 300);
  EXPECT_TRUE(unlock_movable(h));
  bytes = static_cast<unsigned char*>(lock_movable(h));
  EXPECT_EQ(bytes[299], 0xAB);
  EXPECT_TRUE(unlock_movable(h));
  EXPECT_TRUE(free_movable(h));
}

TEST(MovableMemory, LocksNestAndGuardAgainstFreeingInUse) {
  // A block of size zero is still a real block, with a handle and a lockable address.
  const MovableHandle h = allocate_movable(0);
  ASSERT_NE(h, kNoMemory);
  EXPECT_NE(lock_movable(h), nullptr);
  EXPECT_NE(lock_movable(h), nullptr);
  EXPECT_EQ(movable_lock_count(h), 2);
  EXPECT_FALSE(free_movable(h));
  EXPECT_TRUE(unlock_movable(h));
  EXPECT_TRUE(unlock_movable(h));
  // Two locks were undone by two unlocks, so a third has nothing left to release and reports
  // false.
  EXPECT_FALSE(unlock_movable(h));
  EXPECT_TRUE(free_movable(h));
}

TEST(MovableMemory, StaleAndUnknownHandlesAreRefused) {
  const MovableHandle old = allocate_movable(8);
  ASSERT_TRUE(free_movable(old));
  const MovableHandle fresh = allocate_movable(8);
  EXPECT_NE(fresh, old);
  for (MovableHandle bad : {old, kNoMemory, MovableHandle{0xFFFFFFF0u}}) {
    EXPECT_EQ(lock_movable(bad), nullptr);
    EXPECT_FALSE(unlock_movable(bad));
    EXPECT_FALSE(free_movable(bad));
    EXPECT_EQ(movable_size(bad), 0u);
  }
  EXPECT_TRUE(free_movable(fresh));
}

TEST(MovableMemory, InjectedAndOversizedAllocationsFail) {
  // The count is used up by the next two calls, so the third allocation succeeds and no failure is
  // left over for other tests.
  fail_next_movable_allocations(2);
  EXPECT_EQ(allocate_movable(16), kNoMemory);
  EXPECT_EQ(allocate_movable(16), kNoMemory);
  const MovableHandle h = allocate_movable(16);
  EXPECT_NE(h, kNoMemory);
  EXPECT_TRUE(free_movable(h));
  EXPECT_EQ(allocate_movable(kMovableSizeLimit + 1), kNoMemory);
}

}  // namespace
}  // namespace platform
