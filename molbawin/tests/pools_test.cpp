// Memory classes: elements from chunk rings, the release of empty chunks, size-remembering
// blocks, the plain allocator, and the internal errors of broken bookkeeping.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "errors.h"
#include "instance.h"
#include "molbawin.h"
#include "pools.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

using molbawin::IsamInstance;

constexpr int kFourPerChunk = molbawin::kClassLargestBlock;  // 2052-byte elements

class PoolsTest : public FileLayerTest {
 protected:
  // Returns a reference into the live instance, so each call in an expectation reads the counters
  // as they stand after the latest get or put.
  const molbawin::PoolDescriptor& pool(int memory_class) { return instance().pools[memory_class]; }
};

TEST_F(PoolsTest, EmptyChunkIsFreedOnlyWhileAnotherHasRoom) {
  IsamInstance& isam = instance();
  ASSERT_EQ(isam.pool_classes[kFourPerChunk].per_chunk, 4u);
  std::vector<void*> first;
  // Four gets use up the first chunk, so the fifth has to open a second one: 2 chunks of 4 make a
  // total of 8, with 3 free, all of them in the second chunk.
  for (int i = 0; i < 4; ++i) first.push_back(molbawin::pool_get(isam, kFourPerChunk));
  void* second = molbawin::pool_get(isam, kFourPerChunk);
  EXPECT_EQ(pool(kFourPerChunk).chunks, 2);
  EXPECT_EQ(pool(kFourPerChunk).total, 8u);
  EXPECT_EQ(pool(kFourPerChunk).free, 3u);
  EXPECT_EQ(pool(kFourPerChunk).chunks_with_free, 1);
  // The fourth put leaves the first chunk wholly empty while the second still has 3 free elements,
  // so the empty one is released: total drops from 8 to 4 and free is 3 + 4 - 4 = 3.
  for (void* element : first) molbawin::pool_put(isam, element, kFourPerChunk);
  EXPECT_EQ(pool(kFourPerChunk).chunks, 1);
  EXPECT_EQ(pool(kFourPerChunk).total, 4u);
  EXPECT_EQ(pool(kFourPerChunk).free, 3u);
  molbawin::pool_put(isam, second, kFourPerChunk);
  EXPECT_EQ(pool(kFourPerChunk).chunks, 1);  // the last chunk with room stays
  EXPECT_EQ(pool(kFourPerChunk).free, 4u);
  EXPECT_EQ(pool(kFourPerChunk).chunks_with_free, 1);
}

TEST_F(PoolsTest, ReusedElementsComeBackZeroFilled) {
  IsamInstance& isam = instance();
  const std::size_t size = isam.pool_classes[kFourPerChunk].element_size;
  std::vector<std::uint8_t*> chunk;
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t*>(molbawin::pool_get(isam, kFourPerChunk)));
  // Dirtying the full element makes the zero check below meaningful; a fresh element could be zero
  // without any clearing on reuse.
  std::memset(chunk[1], 0xAB, size);
  molbawin::pool_put(isam, chunk[1], kFourPerChunk);
  // Never-used elements are gone, so the one given back is the next handed out.
  auto* again = static_cast<std::uint8_t*>(molbawin::pool_get(isam, kFourPerChunk));
  EXPECT_EQ(again, chunk[1]);
  EXPECT_EQ(std::vector<std::uint8_t>(again, again + size), std::vector<std::uint8_t>(size, 0));
  // The reused element is the same pointer as chunk[1], so this loop gives back each of the four
  // live elements exactly once.
  for (std::uint8_t* element : chunk) molbawin::pool_put(isam, element, kFourPerChunk);
}

TEST_F(PoolsTest, BlocksAreServedByTheSmallestClassThatHoldsThem) {
  IsamInstance& isam = instance();
  struct Case {
    std::uint32_t size;
    int memory_class;  // -1: a plain block
  };
  // The sizes sit on both sides of class limits: 16 still fits class 2 while 17 moves to class 3,
  // and 2048 is the last pooled size before 2049 becomes a plain block.
  for (const Case& c : {Case{1, 2}, Case{16, 2}, Case{17, 3}, Case{32, 3}, Case{33, 4}, Case{128, 5}, Case{129, 6},
                        Case{512, 7}, Case{1024, 8}, Case{1025, 9}, Case{2048, 9}, Case{2049, -1}, Case{70000, -1}}) {
    SCOPED_TRACE(c.size);
    std::map<int, std::uint32_t> in_use;
    // Elements in use are total minus free. Free alone would not do, since a get that opens a
    // chunk raises both counters, while the difference still grows by exactly one.
    for (int k = 2; k <= 9; ++k) in_use[k] = pool(k).total - pool(k).free;
    auto* block = static_cast<std::uint8_t*>(molbawin::block_get(isam, c.size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, c.size);  // the whole size is usable
    for (int k = 2; k <= 9; ++k) {
      // For a plain block the expected class is -1, which matches no k, so every pool must be
      // unchanged.
      EXPECT_EQ(pool(k).total - pool(k).free - in_use[k], k == c.memory_class ? 1u : 0u) << "class " << k;
    }
    molbawin::block_put(isam, block);
  }
  EXPECT_EQ(molbawin::block_get(isam, 0), nullptr);
  molbawin::block_put(isam, nullptr);
}

TEST_F(PoolsTest, RandomUseKeepsTheBookkeepingRight) {
  IsamInstance& isam = instance();
  const int classes[] = {2, kFourPerChunk, molbawin::kClassLockEntry};
  std::map<int, std::vector<std::uint8_t*>> live;
  std::set<std::uint8_t*> all;
  // A fixed seed repeats the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(5);
  for (int step = 0; step < 4000; ++step) {
    const int memory_class = classes[random() % 3];
    std::vector<std::uint8_t*>& elements = live[memory_class];
    const std::size_t size = isam.pool_classes[memory_class].element_size;
    // Three draws in five take an element, so the live lists tend to grow; an empty list forces a
    // get because there is nothing to give back.
    if (elements.empty() || random() % 5 < 3) {
      auto* element = static_cast<std::uint8_t*>(molbawin::pool_get(isam, memory_class));
      ASSERT_NE(element, nullptr);
      // The set spans the three classes, so it also catches one address being live in two pools at
      // once.
      ASSERT_TRUE(all.insert(element).second) << "handed out twice";
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(element[i], 0) << "step " << step;
      std::memset(element, step & 0xFF, size);
      elements.push_back(element);
    } else {
      const std::size_t pick = random() % elements.size();
      // The pointer is read from the list for both the put and the set before its slot is erased.
      // It must leave the set, because the pool may hand out the same address again.
      molbawin::pool_put(isam, elements[pick], memory_class);
      all.erase(elements[pick]);
      elements.erase(elements.begin() + static_cast<long>(pick));
    }
    const molbawin::PoolDescriptor& d = pool(memory_class);
    const std::uint32_t per_chunk = isam.pool_classes[memory_class].per_chunk;
    ASSERT_EQ(d.total, d.chunks * per_chunk);
    // Holds only while this test is the sole user of these three classes.
    ASSERT_EQ(d.free, d.total - elements.size());
    ASSERT_LE(d.chunks_with_free, d.chunks);
    ASSERT_EQ(d.chunks_with_free == 0, d.free == 0);
  }
  for (auto& [memory_class, elements] : live) {
    for (std::uint8_t* element : elements) molbawin::pool_put(isam, element, memory_class);
  }
}

TEST_F(PoolsTest, BrokenBookkeepingIsAnInternalError) {
  IsamInstance& isam = instance();
  void* element = molbawin::pool_get(isam, 2);
  // guard_code turns the raised internal error into its number; MOLBA_OK would come back if the
  // put were accepted.
  EXPECT_EQ(molbawin::guard_code([&] {
              molbawin::pool_put(isam, element, 3);
              return MOLBA_OK;
            }),
            7495);
  EXPECT_EQ(boxes_.shown.back().text, "\nUnexpected internal Molba(R) error #7495");
  // The rejected put left the element in use, so it can still go back to its own class.
  molbawin::pool_put(isam, element, 2);

  auto* block = static_cast<std::uint8_t*>(molbawin::block_get(isam, 20));
  // The four bytes before a block hold its size in little-endian form, and block_put relies on
  // them to find where the block belongs. Zero and a size above the limit raise different errors.
  molbawin::store_le32(block - 4, 0);
  EXPECT_EQ(molbawin::guard_code([&] {
              molbawin::block_put(isam, block);
              return MOLBA_OK;
            }),
            7497);
  molbawin::store_le32(block - 4, molbawin::kLargestBlock + 1);
  EXPECT_EQ(molbawin::guard_code([&] {
              molbawin::block_put(isam, block);
              return MOLBA_OK;
            }),
            7491);
  // The true size has to be restored before the real release; 20 leads back to class 3, which
  // serves 17 to 32 bytes.
  molbawin::store_le32(block - 4, 20);
  molbawin::block_put(isam, block);
  EXPECT_EQ(molbawin::guard_code(
                [&]() -> std::int16_t { return molbawin::block_get(isam, molbawin::kLargestBlock + 1) ? 0 : 1; }),
            7490);
  EXPECT_EQ(ERRMOLBA(), 7490);
}

TEST(PlainAllocatorTest, ZeroFilledBlocksAndFreeing) {
  auto* block = static_cast<std::uint8_t*>(molba_alloc(3, 4));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(block, block + 12), std::vector<std::uint8_t>(12, 0));
  molba_free(block);
  // A count of zero still yields a block, which has to be freed, whereas a negative count yields
  // null.
  void* one = molba_alloc(0, 5);
  EXPECT_NE(one, nullptr);
  molba_free_long(one);
  EXPECT_EQ(molba_alloc(-1, 5), nullptr);
  void* wide = molba_alloc_long(2, 100000);
  ASSERT_NE(wide, nullptr);
  // 2 * 100000 gives 200000 bytes, so index 199999 is the last one, well past what a 16-bit size
  // could reach.
  static_cast<std::uint8_t*>(wide)[199999] = 1;
  molba_free_and_clear(&wide);
  EXPECT_EQ(wide, nullptr);
  // The first call set the pointer to null, so this repeat checks that a cleared pointer is
  // accepted.
  molba_free_and_clear(&wide);
  molba_free(nullptr);
}

}  // namespace
}  // namespace file_layer_test
