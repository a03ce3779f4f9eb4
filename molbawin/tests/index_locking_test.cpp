// Indexes opened shared by two instances of one program, each with its own handles, so that
// their node, header and space locks meet as two programs' locks do: insertions with splits
// and deletions interleave, and a failed root creation gives its header lock back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/file_layer_support.h"

namespace {

constexpr int kKeyLength = 24;

std::string key_of(int n) { return file_layer_test::numbered_key("w", n, 5, kKeyLength); }

class IndexLockingTest : public file_layer_test::FileLayerTest {
 protected:
  IndexLockingTest() : first_(GETMOLBAGV()) {}

  ~IndexLockingTest() override {
    if (second_ != nullptr) {
      SETMOLBAGV(second_);
      LOCCLSFIL(0, 0);
      UNRMOLBA("IDXLOCK2");
    }
    SETMOLBAGV(first_);
  }

  // Creates an index and opens it shared in the fixture's instance as file_number.
  void create_shared(int file_number, const std::string& name, int key_type = 12) {
    const std::string file = path(name);
    ASSERT_EQ(LOCCREIDX(static_cast<int16_t>(file_number), file.c_str(), kKeyLength, static_cast<int16_t>(key_type), 0,
                        0, 1024, 0),
              0);
    ASSERT_EQ(LOCCLSFIL(static_cast<int16_t>(file_number), 0), 0);
    ASSERT_EQ(LOCOPNFIL(static_cast<int16_t>(file_number), file.c_str(), 3), 0);
  }

  // A second instance with the same file open shared as its file 0.
  void open_second(const std::string& name) {
    ASSERT_EQ(REGMOLBA("IDXLOCK2"), 0);
    second_ = GETMOLBAGV();
    ASSERT_EQ(LOCINTREEX(12, 5, 12, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(LOCOPNFIL(0, path(name).c_str(), 3), 0);
    SETMOLBAGV(first_);
  }

  void* first_;
  void* second_ = nullptr;
};

TEST_F(IndexLockingTest, TwoInstancesInsertAndDeleteInOneSharedIndex) {
  create_shared(0, "shared.idx");
  open_second("shared.idx");
  const int keys = 600;
  for (int i = 0; i < keys; ++i) {
    SETMOLBAGV(i % 2 == 0 ? first_ : second_);
    ASSERT_EQ(LOCADDKEY(0, key_of((i * 7919) % keys).data(), static_cast<uint32_t>(i + 1), 0), 0) << i;
  }
  for (int i = 0; i < keys; i += 3) {
    SETMOLBAGV(i % 2 == 0 ? second_ : first_);
    const int k = (i * 7919) % keys;
    ASSERT_EQ(LOCDELCHK(0, key_of(k).data(), static_cast<uint32_t>(i + 1)), 0) << i;
  }
  for (void* instance : {first_, second_}) {
    SETMOLBAGV(instance);
    EXPECT_EQ(LOCIDXENT(0), static_cast<uint32_t>(keys - keys / 3));
    for (int i = 0; i < keys; ++i) {
      const std::uint32_t expected = i % 3 == 0 ? 0u : static_cast<uint32_t>(i + 1);
      ASSERT_EQ(LOCEQLKEY(0, key_of((i * 7919) % keys).data()), expected) << i;
    }
    char report[1024];
    EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
  }
}

// The first instance keeps what it derived from the nodes it searched (where their entries
// start, its place in a leaf) only while they stay unchanged: after the second instance
// has put keys between them, every key and the list of all keys are found as they now stand.
TEST_F(IndexLockingTest, NodesChangedByAnotherInstanceAreSearchedAsTheyNowStand) {
  for (const int key_type : {0, 8, 12}) {
    SCOPED_TRACE(key_type);
    const std::string name = "changed" + std::to_string(key_type) + ".idx";
    create_shared(0, name, key_type);
    open_second(name);
    const int keys = 400;
    for (int n = 0; n < keys; n += 2) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(n + 1), 0), 0);
    for (int n = 0; n < keys; n += 2) ASSERT_EQ(LOCEQLKEY(0, key_of(n).data()), static_cast<uint32_t>(n + 1));
    char found[kKeyLength];
    ASSERT_EQ(LOCFRSKEY(0, found), 1u);
    SETMOLBAGV(second_);
    for (int n = 1; n < keys; n += 2) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(n + 1), 0), 0);
    SETMOLBAGV(first_);
    for (int n = 1; n < keys; ++n) ASSERT_EQ(LOCNXTKEY(0, found), static_cast<uint32_t>(n + 1)) << n;
    for (int n = 0; n < keys; ++n) ASSERT_EQ(LOCEQLKEY(0, key_of(n).data()), static_cast<uint32_t>(n + 1)) << n;
    SETMOLBAGV(second_);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    ASSERT_EQ(UNRMOLBA("IDXLOCK2"), 0);
    second_ = nullptr;
    SETMOLBAGV(first_);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  }
}

TEST_F(IndexLockingTest, FailedRootCreationReleasesTheHeaderLock) {
  create_shared(0, "target.idx");
  create_shared(1, "measure.idx");
  open_second("target.idx");
  // The first key of an empty index ends with two header writes: the new root's and the
  // key count's. Let the first of them fail.
  const int before = faults_.calls.writes;
  ASSERT_EQ(LOCADDKEY(1, key_of(1).data(), 1, 0), 0);
  const int writes = faults_.calls.writes - before;
  faults_.write_failure.after = writes - 2;
  faults_.write_failure.times = 1;
  EXPECT_EQ(LOCADDKEY(0, key_of(1).data(), 1, 0), 37);
  faults_.write_failure.times = 0;
  EXPECT_EQ(LOCIDXENT(0), 0u);

  SETMOLBAGV(second_);
  EXPECT_EQ(LOCADDKEY(0, key_of(2).data(), 2, 0), 0);
  SETMOLBAGV(first_);
  EXPECT_EQ(LOCADDKEY(0, key_of(3).data(), 3, 0), 0);
  EXPECT_EQ(LOCEQLKEY(0, key_of(2).data()), 2u);
  EXPECT_EQ(LOCEQLKEY(0, key_of(1).data()), 0u);
  EXPECT_EQ(LOCIDXENT(0), 2u);
  char report[1024];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
}

// Runs `meanwhile` once, as the next node lock of file 0 is asked for: the moment between an
// insertion's way down and its locking the leaf, when another program may change the tree.
class BeforeNodeLock final : public platform::InstalledForwardingFileServices {
 public:
  explicit BeforeNodeLock(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}

  int lock_byte(platform::FileHandle handle, std::uint64_t offset) override {
    if (offset >= kFirstNodeLock && offset < (1u << 24) && meanwhile_) std::exchange(meanwhile_, nullptr)();
    return ForwardingFileServices::lock_byte(handle, offset);
  }

 private:
  static constexpr std::uint32_t kFirstNodeLock = 32;
  std::function<void()> meanwhile_;
};

// An insertion that found a single leaf as the root splits its leaf after another program
// has grown the tree over it by two levels: its separator belongs in the leaf's parent, not
// in the new root.
TEST_F(IndexLockingTest, ASplitBelowATreeGrownByTwoLevelsPostsToItsParent) {
  constexpr int kWideKey = 200;  // seven entries to a node: three levels from a few hundred keys
  const std::string file = path("grown.idx");
  ASSERT_EQ(LOCCREIDX(0, file.c_str(), kWideKey, 0, 0, 0, 1024, 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  ASSERT_EQ(LOCOPNFIL(0, file.c_str(), 3), 0);
  open_second("grown.idx");
  const auto wide_key = [](int n) { return file_layer_test::numbered_key("g", n, 5, kWideKey); };
  ASSERT_EQ(LOCADDKEY(0, wide_key(0).data(), 1, 0), 0);
  const int keys = 400;
  {
    BeforeNodeLock meanwhile([&] {
      SETMOLBAGV(second_);
      for (int n = 1; n <= keys; ++n) ASSERT_EQ(LOCADDKEY(0, wide_key(2 * n).data(), 2 * n + 1, 1), 0) << n;
      SETMOLBAGV(first_);
    });
    // Between keys 4 and 6, in a leaf that ascending insertions left full.
    ASSERT_EQ(LOCADDKEY(0, wide_key(5).data(), 6, 0), 0);
  }
  EXPECT_EQ(LOCIDXENT(0), static_cast<uint32_t>(keys + 2));
  EXPECT_EQ(LOCEQLKEY(0, wide_key(5).data()), 6u);
  for (int n = 0; n <= 2 * keys; n += 2) ASSERT_EQ(LOCEQLKEY(0, wide_key(n).data()), static_cast<uint32_t>(n + 1)) << n;
  char report[1024];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
}

}  // namespace
