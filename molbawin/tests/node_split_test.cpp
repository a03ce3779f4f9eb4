// Choosing the split slot and moving the upper entries, on overfull nodes of every layout
// and compression: both halves stay within the byte limit and decode to the two halves of
// the sorted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "node.h"
#include "node_split.h"
#include "search_node.h"

namespace molbawin {
namespace {

// The view points at the geometry and memory of the same object, so a copied Node would still
// refer to the original's geometry and image; build each one in place.
struct Node {
  IndexGeometry geometry;
  std::vector<std::uint8_t> memory;
  IndexNode view;

  Node(std::uint16_t key_length, std::uint8_t keytyp, bool duplicates, bool leaf, std::uint16_t node_size) {
    geometry.key_length = key_length;
    geometry.compression = keytyp & 0x0C;
    geometry.duplicates = duplicates;
    geometry.node_size = node_size;
    geometry.node_bytes = static_cast<std::uint16_t>(node_size - 18);
    // A 512-byte node less its 18-byte header leaves 494 entry bytes; a leaf gives up one more key
    // length, so 24-byte keys leave it 470.
    geometry.leaf_bytes = static_cast<std::uint16_t>(node_size - 18 - key_length);
    geometry.leaf_count = static_cast<std::uint16_t>(node_size / 4);
    // An overfull inner node holds at least 495 entry bytes, which with the header exceed 512; the
    // slack takes what runs over.
    memory.assign(node_size + kEntrySlack, 0);
    view.geometry = &geometry;
    view.image = memory.data();
    clear_node(view, leaf);
    // No target sorts above an all-ones high key, so searches stay in this node instead of
    // answering kGoRight.
    std::memset(high_key(view), 0xFF, key_length);
  }

  std::vector<std::string> keys(int count) {
    std::vector<std::string> out;
    for (int slot = 1; slot <= count; ++slot) {
      out.emplace_back(reinterpret_cast<const char*>(entry_key(view, slot)), geometry.key_length);
    }
    return out;
  }
};

// One node layout under test. With duplicates, key_length includes the four suffix bytes: 28 means
// 24 bytes of text and 4 of suffix.
struct SplitCase {
  std::uint16_t key_length;
  std::uint8_t keytyp;
  bool duplicates;
  bool leaf;
};

class NodeSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Keys mostly alike (so that lead compression makes entries short), now and then one of
// full length: entries of very different sizes.
std::string varied_key(std::mt19937& rng, const SplitCase& c) {
  const std::size_t width = c.duplicates ? c.key_length - 4u : c.key_length;
  std::string key(width, ' ');
  const bool long_key = rng() % 6 == 0;
  const std::size_t used = long_key ? width : 1 + rng() % std::min<std::size_t>(width, 4);
  // Short keys use one to four letters of 'a' and 'b', only 2 + 4 + 8 + 16 = 30 different texts,
  // so without a suffix repeats are frequent and the caller must skip them.
  for (std::size_t i = 0; i < used; ++i) key[i] = static_cast<char>('a' + (long_key ? rng() % 26 : rng() % 2));
  if (c.duplicates) {
    for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(rng() % 256));
  }
  return key;
}

TEST_P(NodeSplitTest, BothHalvesFitAndKeepTheOrder) {
  const SplitCase c = GetParam();
  // The seed depends on the case alone and keys are drawn with plain remainders, so a failing
  // round comes back with the same keys on every platform.
  std::mt19937 rng(c.key_length + c.keytyp * 3 + c.leaf);
  for (int round = 0; round < 60; ++round) {
    for (int rule : {0, 1, 2}) {
      Node left(c.key_length, c.keytyp, c.duplicates, c.leaf, 512);
      std::vector<std::string> model;
      SearchRegisters r;
      // Fill until an insertion overflows the node, as an insertion before a split does.
      for (;;) {
        const std::string key = varied_key(rng, c);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
        const int found = search_in_node(left.view, r, bytes, NodeSearchMode::locate);
        // The key is already stored, so another is drawn; the model and the node must hold the
        // same distinct keys.
        if (found >= 1 && r.search_cmp == 0) continue;
        SearchRegisters at = r;
        // Outside the stored slots there is no entry that the comparison could describe, so
        // insert_entry gets it as zero.
        if (at.search_slot == 0 || at.search_slot > left.view.header.entry_count) at.search_cmp = 0;
        insert_entry(left.view, at, bytes, 7);
        model.insert(std::lower_bound(model.begin(), model.end(), key), key);
        if (left.view.header.bytes_used > left.view.max_bytes) break;
        // insert_entry leaves the count to its caller. The break above skips this line for the
        // overflowing entry, so that entry is stored but not counted.
        ++left.view.header.entry_count;
      }
      const int n = left.view.header.entry_count + 1;
      const int t = choose_split_slot(left.view, n, rule);
      ASSERT_GE(t, 1);
      // With t between 1 and n - 1 neither half can end up empty.
      ASSERT_LT(t, n);
      Node right(c.key_length, c.keytyp, c.duplicates, c.leaf, 512);
      std::string separator(c.key_length, '\0');
      move_upper_entries(left.view, right.view, t, n, reinterpret_cast<std::uint8_t*>(separator.data()));
      EXPECT_LE(left.view.header.bytes_used, left.view.max_bytes) << "rule " << rule << " t " << t << " of " << n;
      EXPECT_LE(right.view.header.bytes_used, right.view.max_bytes) << "rule " << rule << " t " << t << " of " << n;
      ASSERT_EQ(left.view.header.entry_count, t);
      ASSERT_EQ(right.view.header.entry_count, n - t);
      EXPECT_EQ(left.keys(t), std::vector<std::string>(model.begin(), model.begin() + t));
      EXPECT_EQ(right.keys(n - t), std::vector<std::string>(model.begin() + t, model.end()));
      // The separator handed up is the highest key that stays in the left half.
      EXPECT_EQ(separator, model[static_cast<std::size_t>(t - 1)]);
      EXPECT_TRUE(entries_are_well_formed(right.view));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NodeSplitTest,
                         ::testing::Values(SplitCase{24, 0, false, true}, SplitCase{24, 4, false, true},
                                           SplitCase{24, 8, false, true}, SplitCase{24, 12, false, true},
                                           SplitCase{28, 12, true, true}, SplitCase{28, 4, true, false},
                                           SplitCase{60, 12, false, false}, SplitCase{60, 8, true, true}));

// Without compression all entries have the same size, so the slot depends only on n and the rule:
// of 11 entries, rule 0 keeps 6 on the left, rule 1 keeps 9 and rule 2 keeps 2. Rule 9 tries a
// value outside that range.
TEST(NodeSplit, RulesOnEqualEntries) {
  struct Case {
    int n;
    int rule;
    int t;
  };
  for (const Case c : {Case{11, 0, 6}, Case{11, 1, 9}, Case{11, 2, 2}, Case{12, 0, 6}, Case{7, 1, 6}, Case{7, 9, 2}}) {
    Node node(16, 0, false, true, 512);
    for (int i = 0; i < c.n; ++i) {
      std::string key(16, 'a');
      key[0] = static_cast<char>('a' + i);
      SearchRegisters r;
      search_in_node(node.view, r, reinterpret_cast<const std::uint8_t*>(key.data()), NodeSearchMode::locate);
      SearchRegisters at = r;
      if (at.search_slot == 0 || at.search_slot > node.view.header.entry_count) at.search_cmp = 0;
      insert_entry(node.view, at, reinterpret_cast<const std::uint8_t*>(key.data()), 1);
      // The last entry stays uncounted, as after an overflowing insertion; choose_split_slot
      // learns the true number from its n argument.
      if (i + 1 < c.n) ++node.view.header.entry_count;
    }
    EXPECT_EQ(choose_split_slot(node.view, c.n, c.rule), c.t) << c.n << " rule " << c.rule;
  }
}

}  // namespace
}  // namespace molbawin
