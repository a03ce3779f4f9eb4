// Worked behaviour of indexes, checked on the bytes the library leaves on disk: geometry,
// the first leaf, split placement for each split rule, the shape of a root split, the
// percentage and estimate formulas, duplicate handling, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/file_layer_support.h"

namespace {

using file_layer_test::get16;
using file_layer_test::get32;
using file_layer_test::read_file;

// Together with its 4-byte pointer such a key makes an entry of 132 bytes, so a 1536-byte node
// fills after about ten insertions and a few more force a split.
constexpr int kKeyLength = 128;

// The tests rely on a higher n giving a higher key: after a split they expect key_of(t) to be the
// last of the t lowest keys.
std::string key_of(int n, int length = kKeyLength) {
  return file_layer_test::numbered_key("key", n, 4, static_cast<std::size_t>(length));
}

struct NodeView {
  std::uint32_t right = 0;
  std::uint32_t left = 0;
  std::uint16_t count = 0;
  std::uint16_t used = 0;
  bool leaf = false;
};

// Decodes the 18-byte header in front of a node's entries. Links are file offsets and 0 ends the
// chain, so the result's right or left can be passed straight back as the next `at`. The braces
// fill NodeView by position, so its member order must match.
NodeView node_at(const std::vector<std::uint8_t>& file, std::uint32_t at) {
  return NodeView{get32(file, at), get32(file, at + 4), get16(file, at + 8), get16(file, at + 10), file[at + 17] == 1};
}

// Key of slot i of an uncompressed node whose entries carry a pointer.
std::string key_in(const std::vector<std::uint8_t>& file, std::uint32_t at, int slot, int length = kKeyLength) {
  // Slots count from 1, and each entry is a 4-byte pointer followed by the key. For slot 2 with
  // 128-byte keys the entry starts at 18 + 132 = 150 and its key at 154, both relative to the
  // node.
  const std::size_t offset = at + 18 + static_cast<std::size_t>(slot - 1) * (length + 4) + 4;
  return std::string(reinterpret_cast<const char*>(file.data() + offset), static_cast<std::size_t>(length));
}

// In a leaf the pointer is the record position given to LOCADDKEY; in a node above the leaves it
// is the file offset of the child.
std::uint32_t pointer_in(const std::vector<std::uint8_t>& file, std::uint32_t at, int slot, int length = kKeyLength) {
  return get32(file, at + 18 + static_cast<std::size_t>(slot - 1) * (length + 4));
}

// Keeps the path of the index that create() makes as file 0, so that a test can read the raw bytes
// beside the library's own answers and open the same file again.
class IndexExamplesTest : public file_layer_test::FileLayerTest {
 protected:
  // Index 0, 1536-byte nodes, unique keys of 128 bytes.
  void create(int key_type = 0, bool duplicates = false, int key_length = kKeyLength) {
    file_ = path("example.idx");
    ASSERT_EQ(LOCCREIDX(0, file_.c_str(), static_cast<int16_t>(key_length), static_cast<int16_t>(key_type),
                        duplicates ? 1 : 0, 0, 768, 0),
              0);
  }
  // Reads the whole file anew on each call, while the index is usually still open. The tests
  // therefore depend on an insertion having reached the file when its call returns, and a saved
  // copy does not show later changes.
  std::vector<std::uint8_t> bytes() const { return read_file(file_); }
  std::uint32_t root() const { return get32(bytes(), 28); }

  std::string file_;
};

TEST_F(IndexExamplesTest, GeometryOfTheDictionaryIndex) {
  create(8);
  const auto file = bytes();
  EXPECT_EQ(get16(file, 52), 1334);  // leafbytes
  // The node size less the node header: 1536 - 18 = 1518.
  EXPECT_EQ(get16(file, 54), 1518);  // nodebytes
  EXPECT_EQ(get16(file, 94), 384);   // leafcount
}

TEST_F(IndexExamplesTest, FirstKeyMakesASingleLeafRoot) {
  create();
  ASSERT_EQ(LOCADDKEY(0, key_of(1).data(), 4711, 0), 0);
  const auto file = bytes();
  const std::uint32_t leaf = get32(file, 28);
  ASSERT_NE(leaf, 0u);
  EXPECT_EQ(get32(file, 72), leaf);  // firstleaf
  EXPECT_EQ(get32(file, 24), 1u);    // keycount
  const NodeView node = node_at(file, leaf);
  EXPECT_TRUE(node.leaf);
  EXPECT_EQ(node.count, 1);
  EXPECT_EQ(node.right, 0u);
  EXPECT_EQ(node.left, 0u);
  const std::uint16_t leafbytes = get16(file, 52);
  // The high key lies behind the leaf's entry area, leafbytes after the header. A leaf without a
  // right neighbour has no upper bound, which is stored as all 0xFF.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + leaf + 18 + leafbytes), kKeyLength),
            std::string(kKeyLength, '\xff'));
  EXPECT_EQ(LOCEQLKEY(0, key_of(1).data()), 4711u);
}

// The split rule passed to LOCADDKEY, and how many of the 11 entries must then stay in the left
// leaf.
struct SplitCase {
  int rule;
  int left_entries;
};

class SplitPlacementTest : public IndexExamplesTest, public ::testing::WithParamInterface<SplitCase> {};

// A leaf of 128-byte unique keys holds 10 entries; the 11th splits it by the rule.
TEST_P(SplitPlacementTest, RuleDecidesHowManyEntriesStayLeft) {
  create();
  for (int i = 1; i <= 11; ++i)
    ASSERT_EQ(
        LOCADDKEY(0, key_of(i).data(), static_cast<uint32_t>(100 + i), static_cast<std::int16_t>(GetParam().rule)), 0);
  const auto file = bytes();
  const std::uint32_t top = get32(file, 28);
  const NodeView root_node = node_at(file, top);
  // The new root holds exactly (left half, separator) and (right half, all 0xFF).
  ASSERT_FALSE(root_node.leaf);
  ASSERT_EQ(root_node.count, 2);
  EXPECT_EQ(key_in(file, top, 2), std::string(kKeyLength, '\xff'));
  // The root's pointers are the only way used here to find the leaves; their links are then
  // checked against these two offsets.
  const std::uint32_t left = pointer_in(file, top, 1);
  const std::uint32_t right = pointer_in(file, top, 2);
  const int t = GetParam().left_entries;
  EXPECT_EQ(key_in(file, top, 1), key_of(t));

  const NodeView l = node_at(file, left);
  const NodeView r = node_at(file, right);
  EXPECT_EQ(l.count, t);
  // No entry may be lost or doubled: rule 0 gives 6 and 5, rule 1 gives 9 and 2, rules 2 and 5
  // give 2 and 9.
  EXPECT_EQ(r.count, 11 - t);
  EXPECT_EQ(l.right, right);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.right, 0u);
  // The left leaf's high key is its own last key; the right one keeps the old high key.
  const std::uint16_t leafbytes = get16(file, 52);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + left + 18 + leafbytes), kKeyLength), key_of(t));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + right + 18 + leafbytes), kKeyLength),
            std::string(kKeyLength, '\xff'));
  EXPECT_EQ(LOCIDXENT(0), 11u);
  char report[1024];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Rules, SplitPlacementTest,
                         ::testing::Values(SplitCase{0, 6}, SplitCase{1, 9}, SplitCase{2, 2}, SplitCase{5, 2}));

// Seven keys fit in one leaf, so the percentage selects directly among keys, and because record
// positions equal slot numbers the answer names the slot.
TEST_F(IndexExamplesTest, PercentPicksTheSlotOfItsShare) {
  create();
  const int n = 7;
  for (int i = 1; i <= n; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(i).data(), static_cast<uint32_t>(i), 0), 0);
  // Each key's share in hundredths of a percent, rounded down: 10000 / 7 = 1428.
  const int w = 10000 / n;
  std::uint8_t found[kKeyLength];
  for (int q = 0; q <= 100; ++q) {
    // Rounds up to the slot whose share contains q: 14 gives 2827 / 1428 = 1 and 15 gives 2927 /
    // 1428 = 2. Both limits are needed: 0 percent gives slot 0, and 100 percent gives 11427 / 1428
    // = 8, because w was rounded down.
    const int slot = std::max(1, std::min(n, (q * 100 + w - 1) / w));
    EXPECT_EQ(LOCFRCKEY(0, found, static_cast<int16_t>(q)), static_cast<uint32_t>(slot)) << q;
  }
  EXPECT_EQ(LOCFRCKEY(0, found, 101), 0u);
  EXPECT_EQ(ERRMOLBA(), 60);
  EXPECT_EQ(LOCFRCKEY(0, found, -1), 0u);
  EXPECT_EQ(ERRMOLBA(), 60);
}

TEST_F(IndexExamplesTest, EstimatesOfEqualKeysAndOfTheWholeRange) {
  create(12, false, 16);
  const std::uint32_t c = 1000;
  for (std::uint32_t i = 1; i <= c; ++i) {
    ASSERT_EQ(LOCADDKEY(0, key_of(static_cast<int>(i), 16).data(), i, 1), 0);
  }
  const std::string some = key_of(500, 16);
  // Equal bounds are estimated at half a percent of the keys, here 1000 / 200 = 5, although the
  // unique index holds the key once.
  EXPECT_EQ(LOCESTKEY(0, some.data(), some.data()), c / 200);
  const std::string below(16, '\0');
  const std::string above(16, '\xff');
  // Bounds outside all keys give 94.5 percent and not the full count: (500 + 94000) / 100 = 945.
  // The next check shows that the order of the bounds does not matter.
  EXPECT_EQ(LOCESTKEY(0, below.data(), above.data()), (c / 2 + 94 * c) / 100);
  EXPECT_EQ(LOCESTKEY(0, above.data(), below.data()), (c / 2 + 94 * c) / 100);
  std::uint8_t found[16];
  EXPECT_EQ(LOCFRCKEY(0, found, 0), 1u);
  EXPECT_EQ(LOCFRCKEY(0, found, 100), c);
}

TEST_F(IndexExamplesTest, DuplicatesAndReplacement) {
  struct Case {
    bool duplicates;
    std::uint32_t second_position;
    int expected;
  };
  // A unique index refuses the second insertion with 2 whatever its position; an index with
  // duplicates refuses it only if key and position are both the same.
  for (const Case c : {Case{false, 7, 2}, Case{true, 7, 2}, Case{true, 8, 0}, Case{false, 8, 2}}) {
    // An ASSERT inside create() leaves only create(), so without this wrapper the case would go on
    // with no index.
    ASSERT_NO_FATAL_FAILURE(create(0, c.duplicates, 16));
    const std::string key = key_of(1, 16);
    ASSERT_EQ(LOCADDKEY(0, key.data(), 7, 0), 0);
    EXPECT_EQ(LOCADDKEY(0, key.data(), c.second_position, 0), c.expected);
    EXPECT_EQ(LOCIDXENT(0), c.expected == 0 ? 2u : 1u);
    // The next case creates an index of the same name under the same file number, so this one is
    // closed and its file removed.
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    std::remove(file_.c_str());
  }
}

TEST_F(IndexExamplesTest, ReplacementKeepsTheKeyCount) {
  create(0, false, 16);
  const std::string key = key_of(1, 16);
  ASSERT_EQ(LOCADDKEY(0, key.data(), 7, 0), 0);
  // The 0x40 bit turns the refusal of a present key into a replacement of its record position.
  ASSERT_EQ(LOCADDKEY(0, key.data(), 9, 0x40), 0);
  EXPECT_EQ(LOCEQLKEY(0, key.data()), 9u);
  EXPECT_EQ(LOCIDXENT(0), 1u);
}

// The positions differ in different bytes, so the order shows how they are compared. Taken as
// little-endian bytes, 0x20000 would come first and 0x1 last; the expected order is the numeric
// one, whatever the order of insertion.
TEST_F(IndexExamplesTest, DuplicateValuesAreOrderedByRecordPosition) {
  create(0, true, 16);
  const std::string key = key_of(1, 16);
  for (std::uint32_t position : {0x300u, 0x1u, 0x20000u}) ASSERT_EQ(LOCADDKEY(0, key.data(), position, 0), 0);
  std::uint8_t found[16];
  std::vector<std::uint32_t> order;
  for (std::uint32_t p = LOCFRSKEY(0, found); p != 0; p = LOCNXTKEY(0, found)) order.push_back(p);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0x1u, 0x300u, 0x20000u}));
}

TEST_F(IndexExamplesTest, Refusals) {
  create(0, false, 16);
  const std::string key = key_of(1, 16);
  ASSERT_EQ(LOCADDKEY(0, key.data(), 7, 0), 0);
  // Searches answer 0 for "no key", so 0 is refused as a record position.
  EXPECT_EQ(LOCADDKEY(0, key_of(2, 16).data(), 0, 0), 28);
  // Deletion also compares the record position: a mismatch gives 3 and leaves the key in place, as
  // the next search confirms, while an absent key gives 4.
  EXPECT_EQ(LOCDELCHK(0, key.data(), 8), 3);
  EXPECT_EQ(LOCEQLKEY(0, key.data()), 7u);
  EXPECT_EQ(LOCDELCHK(0, key_of(2, 16).data(), 7), 4);
  EXPECT_EQ(LOCADDKEY(0, nullptr, 7, 0), 33);

  const std::string data = path("fixed.dat");
  ASSERT_EQ(LOCCREDAT(1, data.c_str(), 30, 1024, 0), 0);
  EXPECT_EQ(LOCADDKEY(1, key.data(), 7, 0), 48);
  EXPECT_EQ(LOCDELCHK(1, key.data(), 7), 48);
  // A count of 0 is also the answer for an empty index; only ERRMOLBA tells the refusal apart.
  EXPECT_EQ(LOCIDXENT(1), 0u);
  EXPECT_EQ(ERRMOLBA(), 48);
  std::uint8_t found[16];
  EXPECT_EQ(LOCGTEKEY(1, key.data(), found), 0u);
  EXPECT_EQ(ERRMOLBA(), 48);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);

  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  // Opened with mode 8 the index refuses insertion and deletion with 54, even for the key it
  // holds.
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 8), 0);
  EXPECT_EQ(LOCADDKEY(0, key_of(3, 16).data(), 7, 0), 54);
  EXPECT_EQ(LOCDELCHK(0, key.data(), 7), 54);
}

TEST_F(IndexExamplesTest, EmptyIndexAnswersNothingWithoutError) {
  create(0, false, 16);
  std::uint8_t found[16];
  const std::string key = key_of(1, 16);
  EXPECT_EQ(LOCEQLKEY(0, key.data()), 0u);
  EXPECT_EQ(ERRMOLBA(), 0);
  // No search has found a key yet, so there is no position to step from; that counts as "no key",
  // not as an error.
  EXPECT_EQ(LOCNXTKEY(0, found), 0u);
  EXPECT_EQ(ERRMOLBA(), 0);
  EXPECT_EQ(LOCFRSKEY(0, found), 0u);
  EXPECT_EQ(LOCIDXENT(0), 0u);
  EXPECT_EQ(LOCFRCKEY(0, found, 50), 0u);
  EXPECT_EQ(LOCESTKEY(0, key.data(), key.data()), 0u);
  EXPECT_EQ(LOCDELCHK(0, key.data(), 1), 4);
}

// Three leaves; the middle one emptied by deletions is skipped in every direction.
TEST_F(IndexExamplesTest, EmptiedLeafIsSkipped) {
  create();
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(i).data(), static_cast<uint32_t>(i), 0), 0);
  // Taken before the deletions, since the leaves' former contents are needed to know which keys to
  // delete and which neighbours to expect.
  const auto file = bytes();
  std::uint32_t leaf = get32(file, 72);
  std::vector<std::vector<int>> leaves;
  for (; leaf != 0; leaf = node_at(file, leaf).right) {
    std::vector<int> keys;
    // Every key was stored with its own number as record position, so the pointers give the key
    // numbers.
    for (int s = 1; s <= node_at(file, leaf).count; ++s) keys.push_back(static_cast<int>(pointer_in(file, leaf, s)));
    leaves.push_back(keys);
  }
  ASSERT_GE(leaves.size(), 3u);
  for (int k : leaves[1]) ASSERT_EQ(LOCDELCHK(0, key_of(k).data(), static_cast<uint32_t>(k)), 0);
  const int before = leaves[0].back();
  const int after = leaves[2].front();
  std::uint8_t found[kKeyLength];
  // This search sets the position on `after`; the two steps that follow cross the emptied leaf to
  // the left and back.
  EXPECT_EQ(LOCGTKEY(0, key_of(before).data(), found), static_cast<uint32_t>(after));
  EXPECT_EQ(LOCPRVKEY(0, found), static_cast<uint32_t>(before));
  EXPECT_EQ(LOCNXTKEY(0, found), static_cast<uint32_t>(after));
  EXPECT_EQ(LOCLTKEY(0, key_of(after).data(), found), static_cast<uint32_t>(before));
  EXPECT_EQ(LOCIDXENT(0), static_cast<uint32_t>(30 - leaves[1].size()));
  // A percentage that picks the emptied leaf gives the first key to its right.
  ASSERT_FALSE(node_at(file, get32(file, 28)).leaf);
  // The percentage now selects among the leaves under the root. With five leaves w is 2000: 20
  // percent gives 3999 / 2000 = 1, and 21 is the first to give 2, since 4099 / 2000 = 2.
  const int w = 10000 / static_cast<int>(leaves.size());
  int percent = 0;
  while ((percent * 100 + w - 1) / w != 2) ++percent;
  EXPECT_EQ(LOCFRCKEY(0, found, static_cast<int16_t>(percent)), static_cast<uint32_t>(after));
  // The stepping ends stay put: past the last key and back again.
  ASSERT_EQ(LOCLSTKEY(0, found), 30u);
  // A step past the end answers 0 but leaves the position on key 30, so the step back gives 29 and
  // not 30.
  EXPECT_EQ(LOCNXTKEY(0, found), 0u);
  EXPECT_EQ(LOCPRVKEY(0, found), 29u);
  char report[1024];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
}

TEST_F(IndexExamplesTest, KeyDeletedUnderThePositionIsFoundAgain) {
  create(4, false, 16);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(i, 16).data(), static_cast<uint32_t>(i), 0), 0);
  std::uint8_t found[16];
  // LOCEQLKEY sets the position that the later step starts from; deleting that key must not lose
  // its place in the order.
  ASSERT_EQ(LOCEQLKEY(0, key_of(3, 16).data()), 3u);
  ASSERT_EQ(LOCDELCHK(0, key_of(3, 16).data(), 3), 0);
  EXPECT_EQ(LOCNXTKEY(0, found), 4u);
  ASSERT_EQ(LOCEQLKEY(0, key_of(2, 16).data()), 2u);
  ASSERT_EQ(LOCDELCHK(0, key_of(2, 16).data(), 2), 0);
  EXPECT_EQ(LOCPRVKEY(0, found), 1u);
}

// A left neighbour whose right link never points back looks like a split in between; after
// ten looks the step gives up with 34.
TEST_F(IndexExamplesTest, PredecessorThatNeverPointsBackEndsWith34) {
  create();
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(i).data(), static_cast<uint32_t>(i), 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  auto file = bytes();
  const std::uint32_t first = get32(file, 72);
  const std::uint32_t second = node_at(file, first).right;
  const std::uint32_t third = node_at(file, second).right;
  ASSERT_NE(third, 0u);
  // Offset 4 is the left link: the third leaf now names the first as its neighbour, while the
  // first still links to the second.
  file_layer_test::put32(file, third + 4, first);
  file_layer_test::write_file(file_, file);
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 0), 0);
  const int first_of_third = static_cast<int>(pointer_in(file, third, 1));
  // Standing on the leaf's first key forces the step back to follow the altered left link.
  ASSERT_EQ(LOCEQLKEY(0, key_of(first_of_third).data()), static_cast<uint32_t>(first_of_third));
  std::uint8_t found[kKeyLength];
  EXPECT_EQ(LOCPRVKEY(0, found), 0u);
  EXPECT_EQ(ERRMOLBA(), 34);
}

}  // namespace
