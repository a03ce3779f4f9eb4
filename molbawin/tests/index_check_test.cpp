// LOCCHKFIL on indexes: a sound index passes; each kind of damage written into a copy of
// its file is found and named by its number, without the check changing the file.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/file_layer_support.h"

namespace {

using file_layer_test::get16;
using file_layer_test::get32;
using file_layer_test::put16;
using file_layer_test::put32;
using file_layer_test::read_file;
using file_layer_test::write_file;

// Builds a sound index, closes it, alters chosen bytes in an in-memory copy, writes the copy back
// and lets LOCCHKFIL judge it. The small helpers find nodes by following positions in the raw
// image, so they depend on the header and node layout. In a leaf the right link is at 0, the left
// link at 4, the entry count at 8, the bytes used at 10, the member at 16 and the entries from 18,
// with the high key after the entry area.
constexpr int kKeyLength = 16;
// A leaf entry is a 4-byte record position followed by the key, 20 bytes in all, so the first key
// starts at 18 + 4 in the node.
constexpr int kEntry = kKeyLength + 4;

std::string key_of(int n) { return file_layer_test::numbered_key("k", n, 5, kKeyLength); }

using Image = std::vector<std::uint8_t>;

// One row of the table: apply edits the image in place, and expected is the number LOCCHKFIL must
// return for it.
struct Damage {
  const char* what;
  int key_type;
  std::function<void(Image&)> apply;
  int expected;
};

std::uint32_t first_leaf(const Image& f) { return get32(f, 72); }
std::uint32_t second_leaf(const Image& f) { return get32(f, first_leaf(f)); }
std::uint16_t leafbytes(const Image& f) { return get16(f, 52); }
// The walk ends at a right link of 0, so it must run before links are damaged; a leaf linked to
// itself would keep it going forever.
std::uint32_t last_leaf(const Image& f) {
  std::uint32_t leaf = first_leaf(f);
  while (get32(f, leaf) != 0) leaf = get32(f, leaf);
  return leaf;
}

class IndexCheckTest : public file_layer_test::FileLayerTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // 300 keys in 1536-byte nodes: a root over 14 or so leaves.
  void build(int key_type) {
    file_ = path("checked.idx");
    ASSERT_EQ(LOCCREIDX(0, file_.c_str(), kKeyLength, static_cast<int16_t>(key_type), 0, 0, 1536, 0), 0);
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(i).data(), static_cast<uint32_t>(i), 0), 0);
    char report[512];
    // The index must pass before it is damaged, or a later finding could stem from the build
    // itself.
    ASSERT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
    EXPECT_STREQ(report, "no problems found\n");
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  }

  std::string file_;
};

TEST_P(IndexCheckTest, DamageIsFoundAndNamed) {
  const Damage& damage = GetParam();
  build(damage.key_type);
  Image image = read_file(file_);
  damage.apply(image);
  write_file(file_, image);
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 8), 0);
  char report[2048];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), damage.expected) << report;
  EXPECT_NE(std::string(report), "no problems found\n");
  // The image kept in memory is the reference that shows the check wrote nothing to the file.
  EXPECT_EQ(read_file(file_), image);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, IndexCheckTest,
    ::testing::Values(
        Damage{"keys swapped in a leaf", 0,
               [](Image& f) {
                 // Only the 16 key bytes of the first two entries change places; their record
                 // positions stay, so the fault is purely one of order.
                 const std::uint32_t at = first_leaf(f) + 18 + 4;
                 for (int i = 0; i < kKeyLength; ++i) std::swap(f[at + i], f[at + kEntry + i]);
               },
               207},
        Damage{"entry count beyond the node", 0, [](Image& f) { put16(f, first_leaf(f) + 8, 500); }, 232},
        Damage{"bytes_used disagreeing with the count", 0,
               [](Image& f) {
                 // The count stays while the bytes used drop by one entry, 20, so the two no
                 // longer agree.
                 put16(f, first_leaf(f) + 10, static_cast<std::uint16_t>(get16(f, first_leaf(f) + 10) - kEntry));
               },
               232},
        Damage{"left link naming the wrong leaf", 0, [](Image& f) { put32(f, second_leaf(f) + 4, 0); }, 214},
        Damage{"right link back to itself", 0, [](Image& f) { put32(f, first_leaf(f), first_leaf(f)); }, 214},
        Damage{"right link beyond the logical end", 0, [](Image& f) { put32(f, first_leaf(f), 0x00F00000); }, 519},
        Damage{"node of another member", 0, [](Image& f) { f[second_leaf(f) + 16] = 3; }, 69},
        Damage{"keycount off by two", 0, [](Image& f) { put32(f, 24, get32(f, 24) + 2); }, 4},
        Damage{"last high key not all 0xFF", 0, [](Image& f) { f[last_leaf(f) + 18 + leafbytes(f)] = 'z'; }, 207},
        Damage{"record position 0", 0, [](Image& f) { put32(f, first_leaf(f) + 18, 0); }, 28},
        Damage{"high key below the leaf's keys", 0,
               [](Image& f) {
                 // Sixteen times 'a' sorts before keys that begin with "k".
                 const std::uint32_t high = first_leaf(f) + 18 + leafbytes(f);
                 for (int i = 0; i < kKeyLength; ++i) f[high + i] = 'a';
               },
               207},
        Damage{"parent key below its child's keys", 0,
               [](Image& f) {
                 // Key 0 was not added and sorts below keys 1 to 300. It replaces the first key of
                 // the root, whose position is at header byte 28.
                 const std::string low = key_of(0);
                 std::copy(low.begin(), low.end(), f.begin() + get32(f, 28) + 18 + 4);
               },
               218},
        Damage{"lead and pad counts past the key", 12,
               [](Image& f) {
                 // Two counts of 10 claim 20 bytes of a 16-byte key.
                 f[first_leaf(f) + 18 + 4] = 10;  // lead and pad count of the first entry
                 f[first_leaf(f) + 18 + 5] = 10;
               },
               233}),
    [](const ::testing::TestParamInfo<Damage>& test) {
      std::string name = test.param.what;
      for (char& c : name) {
        // Test names may hold only letters, digits and underscores. The cast is needed because
        // isalnum is undefined for negative values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// GetParam has no value in a TEST_F, so the key type is passed to build directly.
TEST_F(IndexCheckTest, ReportIsCutToTheBuffer) {
  build(0);
  Image image = read_file(file_);
  // A key count of 7 against 300 real keys gives error 4.
  put32(image, 24, 7);
  write_file(file_, image);
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 8), 0);
  char report[8];
  EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 4);
  // Eight bytes hold seven characters and the terminating zero.
  EXPECT_EQ(std::string(report).size(), sizeof report - 1);
  // The error number comes back even when there is no buffer for a report.
  EXPECT_EQ(LOCCHKFIL(0, nullptr, 0), 4);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
}

}  // namespace
