// Node image and entry codec: every key layout and compression, checked against a sorted
// model by decoding the whole node after each insertion and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "node.h"
#include "search_node.h"

namespace molbawin {
namespace {

// A single node with its own geometry, image and search registers. The node keeps pointers to the
// first two, so a fixture must not be copied. The registers outlive each call, which lets a test
// read what the last search left in them.
struct NodeFixture {
  IndexGeometry geometry;
  std::vector<std::uint8_t> memory;
  IndexNode node;
  SearchRegisters registers;

  NodeFixture(std::uint16_t key_length, std::uint8_t keytyp, bool duplicates, bool leaf) {
    geometry.key_length = key_length;
    geometry.compression = keytyp & 0x0C;
    geometry.duplicates = duplicates;
    geometry.node_size = 1536;
    geometry.node_bytes = 1536 - 18;
    geometry.leaf_bytes = static_cast<std::uint16_t>(1536 - 18 - key_length);
    geometry.leaf_count = 384;
    // Filling with 0xEE instead of zero makes a count or key byte that was never written decode to
    // something visibly different.
    memory.assign(geometry.node_size + kEntrySlack, 0xEE);
    node.geometry = &geometry;
    node.image = memory.data();
    clear_node(node, leaf);
    std::memset(high_key(node), 0xFF, key_length);
  }

  // Places the cursor for key and inserts it, as an insertion into a leaf does.
  bool insert(const std::string& key, std::uint32_t pointer) {
    const int r = search_in_node(node, registers, bytes(key), NodeSearchMode::locate);
    // A key that is already stored is refused, and the node is left as it was.
    if (r >= 1 && registers.search_cmp == 0) return false;
    SearchRegisters at = registers;
    // A search that ends behind the last entry leaves a comparison that does not describe an entry
    // at search_slot; it is cleared so that insert_entry does not take it for one with a follower.
    if (at.search_slot == 0 || at.search_slot > node.header.entry_count) at.search_cmp = 0;
    insert_entry(node, at, bytes(key), pointer);
    // The count is raised only after insert_entry, which works with the number of entries before
    // the insertion.
    ++node.header.entry_count;
    return true;
  }

  bool remove(const std::string& key) {
    const int r = search_in_node(node, registers, bytes(key), NodeSearchMode::equal);
    if (r < 1) return false;
    // remove_entry gets no slot: it removes the entry at the cursor that the search has just
    // placed, and lowers the entry count itself. Nothing may move the cursor between the two
    // calls.
    remove_entry(node);
    return true;
  }

  // Decodes the whole node through entry_key, slots counting from 1, and copies each key before
  // asking for the next.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (int slot = 1; slot <= node.header.entry_count; ++slot) {
      const std::uint8_t* key = entry_key(node, slot);
      out.emplace_back(reinterpret_cast<const char*>(key), geometry.key_length);
    }
    return out;
  }

  static const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
};

// The size of the result is one more than the index of the first differing byte, and its sign
// tells which key is lower. "abXd" and "abcd" differ at index 2 and 'X' is below 'c', which gives
// -3.
TEST(CompareKeys, SignAndPositionOfFirstDifference) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // The bytes compare unsigned: 0x01 is below 0x80, hence -4, where signed characters would give
  // 4. The literal after \xff is split because 'b', 'c' and 'd' would otherwise be read as more
  // hex digits.
  const Case cases[] = {
      {"abcd", "abcd", 0},
      {"abXd", "abcd", -3},
      {"abcd", "abXd", 3},
      {"\xff"
       "bcd",
       "abcd", 1},
      {"abc\x01", "abc\x80", -4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_keys(reinterpret_cast<const std::uint8_t*>(c.a), reinterpret_cast<const std::uint8_t*>(c.b), 4),
              c.expected)
        << c.a << " vs " << c.b;
  }
}

TEST(NodeHeader, RoundTripsLittleEndian) {
  std::uint8_t image[18];
  NodeHeader h;
  h.right_link = 0x01020304;
  // This value in the left link is what marks a node as free, so is_free must hold after decoding
  // although the other fields look ordinary.
  h.left_link = kFreeNodeLink;
  h.entry_count = 0x0506;
  h.bytes_used = 0x0708;
  h.spare = 0xA1B2C3D4;
  h.member_no = -2;
  h.leaf_flag = 1;
  encode_node_header(h, image);
  EXPECT_EQ(image[0], 0x04);
  EXPECT_EQ(image[3], 0x01);
  EXPECT_EQ(image[8], 0x06);
  // The fields before it take 4 + 4 + 2 + 2 + 4 = 16 bytes, so member_no is byte 16, and -2 is
  // stored as 0xFE.
  EXPECT_EQ(image[16], 0xFE);
  const NodeHeader back = decode_node_header(image);
  EXPECT_EQ(back.right_link, h.right_link);
  EXPECT_TRUE(back.is_free());
  EXPECT_EQ(back.entry_count, h.entry_count);
  EXPECT_EQ(back.bytes_used, h.bytes_used);
  EXPECT_EQ(back.spare, h.spare);
  EXPECT_EQ(back.member_no, -2);
  EXPECT_TRUE(back.is_leaf());
}

TEST(EntryCodec, KeyOfPadBytesOnlyStoresNoKeyBytes) {
  NodeFixture f(16, 8, false, true);
  ASSERT_TRUE(f.insert(std::string(16, ' '), 7));
  // pointer + pad count, no key bytes
  EXPECT_EQ(f.node.header.bytes_used, 5);
  // The pad count follows the 18 header bytes and the 4-byte pointer; it covers all 16 spaces of
  // the key.
  EXPECT_EQ(f.memory[18 + 4], 16);
  EXPECT_EQ(f.keys(), std::vector<std::string>{std::string(16, ' ')});
  EXPECT_EQ(entry_pointer(f.node, 1), 7u);
}

TEST(EntryCodec, FirstEntryHasLeadCountZero) {
  NodeFixture f(8, 4, false, true);
  ASSERT_TRUE(f.insert("abcdefgh", 1));
  ASSERT_TRUE(f.insert("abcdefgz", 2));
  ASSERT_TRUE(f.insert("abcdefga", 3));  // becomes the first entry
  // The new first key has no predecessor to share bytes with, so it must be stored in full,
  // although it shares seven bytes with the key that now follows it.
  EXPECT_EQ(f.memory[18 + 4], 0);
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"abcdefga", "abcdefgh", "abcdefgz"}));
}

TEST(EntryCodec, InsertionBetweenCloserKeysShortensTheFollower) {
  NodeFixture f(8, 4, false, true);
  ASSERT_TRUE(f.insert("abxxxxxx", 1));
  ASSERT_TRUE(f.insert("abcdefgz", 2));
  // follower "abxxxxxx" shares 2 bytes with "abcdefgz"
  const std::size_t before = f.node.header.bytes_used;
  // Before this the node holds 13 + 11 = 24 bytes: a full entry of 4 + 1 + 8 and a follower of 4 +
  // 1 + 6. Afterwards it holds 13 + 11 + 8 = 32.
  ASSERT_TRUE(f.insert("abxxxaaa", 3));
  // new entry shares 2 with its predecessor (4 + 1 + 6 bytes); follower now shares 5 (drops 3)
  EXPECT_EQ(f.node.header.bytes_used, before + 11 - 3);
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"abcdefgz", "abxxxaaa", "abxxxxxx"}));
}

TEST(EntryCodec, RemovalLengthensTheSuccessor) {
  NodeFixture f(8, 4, false, true);
  for (const char* k : {"abcdefgh", "abxxxaaa", "abxxxxxx"}) ASSERT_TRUE(f.insert(k, 1));
  const std::size_t before = f.node.header.bytes_used;
  ASSERT_TRUE(f.remove("abxxxaaa"));
  // The three entries take 13 + 11 + 8 = 32 bytes. The last shared five bytes with the removed key
  // but shares only two with "abcdefgh", so it must take three bytes back: 32 - 11 + 3 = 24.
  EXPECT_EQ(f.node.header.bytes_used, before - 11 + 3);
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"abcdefgh", "abxxxxxx"}));
  EXPECT_EQ(entry_pointer(f.node, 2), 1u);
}

// A key below the pad byte can make a follower share bytes of its predecessor's pad run,
// which the predecessor does not store; removing it must hand over pad bytes.
TEST(EntryCodec, RemovalHandsOverSharedPadBytes) {
  NodeFixture f(6, 12, false, true);
  // The explicit length keeps the zero byte inside the key; without it the string would end there.
  const std::string below("ab  \x00x", 6);
  // In the node the order is below, "ab    ", "ab  b ". The last shares "ab  " with the middle
  // one, whose trailing run of pad bytes already begins after "ab".
  for (const std::string& k : {below, std::string("ab  b "), std::string("ab    ")}) ASSERT_TRUE(f.insert(k, 1));
  ASSERT_TRUE(f.remove("ab    "));
  EXPECT_EQ(f.keys(), (std::vector<std::string>{below, "ab  b "}));
}

TEST(EntryCodec, LayoutZeroReadsTheSuffixMostSignificantFirst) {
  NodeFixture f(8, 0, true, true);
  std::string key = "abcd";
  // The length of four is needed because the suffix starts with zero bytes.
  key += std::string("\x00\x00\x01\x02", 4);
  ASSERT_TRUE(f.insert(key, 0));
  EXPECT_EQ(f.node.entry_layout, 0);
  // The pointer comes from the last four key bytes, 00 00 01 02, and not from the 0 passed to
  // insert. The entry therefore needs no pointer field and takes just its eight key bytes.
  EXPECT_EQ(entry_pointer(f.node, 1), 0x0102u);
  EXPECT_EQ(f.node.header.bytes_used, 8);
}

TEST(EntryCodec, NodeKindsSelectLayoutsAndLimits) {
  struct Case {
    bool duplicates;
    bool leaf;
    std::uint8_t layout;
  };
  for (const Case c : {Case{false, true, 1}, Case{false, false, 1}, Case{true, true, 0}, Case{true, false, 3}}) {
    NodeFixture f(12, 0, c.duplicates, c.leaf);
    EXPECT_EQ(f.node.entry_layout, c.layout);
    // With 12-byte keys a leaf may use 1518 - 12 = 1506 bytes and an inner node the full 1518.
    EXPECT_EQ(f.node.max_bytes, c.leaf ? f.geometry.leaf_bytes : f.geometry.node_bytes);
    EXPECT_EQ(f.node.max_count, c.leaf ? 384u : 1536u / 4);
  }
}

// Keys from a small alphabet with runs of pad bytes, so that lead and pad counts vary.
std::string random_key(std::mt19937& rng, std::size_t length, bool duplicates) {
  // The zero byte sorts below the pad byte and 0xFF above the letters, so the order is tested on
  // both sides of the pad and with the high bit set.
  static const char alphabet[] = {'a', 'b', ' ', '\xff', '\x00'};
  std::uniform_int_distribution<int> letter(0, 4);
  std::uniform_int_distribution<std::size_t> text_length(0, length);
  const std::size_t width = duplicates ? length - 4 : length;
  std::string key(width, ' ');
  // The length is drawn up to the whole key and then cut to the text width, so keys with a suffix
  // fill their text more often.
  const std::size_t used = std::min(text_length(rng), width);
  for (std::size_t i = 0; i < used; ++i) key[i] = alphabet[letter(rng)];
  if (duplicates) {
    // Suffix bytes run from 0 to 4 only, which lets keys with equal text also share the first
    // bytes of their suffix.
    for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(letter(rng)));
  }
  return key;
}

struct CodecCase {
  std::uint16_t key_length;
  std::uint8_t keytyp;
  bool duplicates;
  bool leaf;
};

class EntryCodecModel : public ::testing::TestWithParam<CodecCase> {};

// Applies the same random insertions and removals to a node and to a sorted vector. std::string
// compares its characters as unsigned bytes, as compare_keys does, so both must agree on the order
// after each step.
TEST_P(EntryCodecModel, DecodesLikeASortedModelAfterEveryChange) {
  const CodecCase c = GetParam();
  std::mt19937 rng(c.key_length * 131 + c.keytyp * 7 + c.duplicates * 3 + c.leaf);
  for (int round = 0; round < 20; ++round) {
    NodeFixture f(c.key_length, c.keytyp, c.duplicates, c.leaf);
    std::vector<std::string> model;
    for (int step = 0; step < 150; ++step) {
      const std::string key = random_key(rng, c.key_length, c.duplicates);
      const bool present = std::binary_search(model.begin(), model.end(), key);
      // About a third of the steps remove a stored key. The others insert, provided that the
      // largest possible entry fits: a 4-byte pointer, two count bytes and the whole key. When it
      // does not fit, the step changes nothing.
      if (rng() % 3 == 0 && !model.empty()) {
        const std::string victim = model[rng() % model.size()];
        ASSERT_TRUE(f.remove(victim));
        model.erase(std::lower_bound(model.begin(), model.end(), victim));
      } else if (f.node.header.bytes_used + c.key_length + 6u <= f.node.max_bytes) {
        // insert must refuse exactly the keys the model already holds, and the model takes only
        // the others.
        ASSERT_EQ(f.insert(key, static_cast<std::uint32_t>(step + 1)), !present);
        if (!present) model.insert(std::lower_bound(model.begin(), model.end(), key), key);
      }
      ASSERT_EQ(f.node.header.entry_count, model.size());
      ASSERT_EQ(f.keys(), model) << "round " << round << " step " << step;
      // Only without compression does each entry have the same size, so only then can the bytes
      // used be worked out from the count.
      if (c.keytyp == 0) {
        ASSERT_EQ(f.node.header.bytes_used, model.size() * f.node.entry_size());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EntryCodecModel,
                         ::testing::Values(CodecCase{6, 0, false, true}, CodecCase{6, 4, false, true},
                                           CodecCase{6, 8, false, true}, CodecCase{6, 12, false, true},
                                           CodecCase{10, 0, true, true}, CodecCase{10, 4, true, true},
                                           CodecCase{10, 8, true, true}, CodecCase{10, 12, true, true},
                                           CodecCase{10, 12, true, false}, CodecCase{6, 12, false, false},
                                           CodecCase{40, 12, false, true}, CodecCase{40, 4, true, false}));

// A node whose entries were mapped while it was judged is searched through the map; every
// answer, register and the cursor must be those of a search that finds the entries itself.
TEST_P(EntryCodecModel, MappedSearchesAnswerAsUnmappedOnes) {
  const CodecCase c = GetParam();
  std::mt19937 rng(c.key_length * 17 + c.keytyp * 5 + c.duplicates * 11 + c.leaf);
  NodeFixture f(c.key_length, c.keytyp, c.duplicates, c.leaf);
  // The map is indexed by slot, which counts from 1; element 0 exists only so that slot max_count
  // fits.
  std::vector<std::uint16_t> starts(f.node.max_count + 1);
  struct Answer {
    int result;
    SearchRegisters registers;
    std::uint16_t cursor_index;
    std::size_t cursor_offset;
    std::string key;
  };
  const auto search = [&](const std::string& target, NodeSearchMode mode) {
    // Both searches must start from the same cursor; otherwise the second would begin where the
    // first one stopped.
    rewind_cursor(f.node);
    Answer a{};
    a.result = search_in_node(f.node, a.registers, NodeFixture::bytes(target), mode);
    a.cursor_index = f.node.cursor.index;
    a.cursor_offset = f.node.cursor.offset;
    // Index 0 means that the cursor stands on no entry, so there is no key to decode.
    if (f.node.cursor.index >= 1) {
      a.key.assign(reinterpret_cast<const char*>(entry_key(f.node, f.node.cursor.index)), c.key_length);
    }
    return a;
  };
  for (int step = 0; step < 120; ++step) {
    if (f.node.header.bytes_used + c.key_length + 6u <= f.node.max_bytes) {
      f.insert(random_key(rng, c.key_length, c.duplicates), static_cast<std::uint32_t>(step + 1));
    }
    // The check also notes where each entry starts. An insertion moves the entries behind it, so
    // the map is filled anew in each step.
    ASSERT_TRUE(entries_are_well_formed(f.node, starts.data()));
    if (f.geometry.compressed()) {
      std::vector<std::uint16_t> found(f.node.header.entry_count + 1u);
      entry_offsets(f.node, f.node.header.entry_count, found.data());
      ASSERT_TRUE(std::equal(found.begin() + 1, found.end(), starts.begin() + 1)) << "step " << step;
    }
    const std::vector<std::string> stored = f.keys();
    // The random target is often missing from the node and the second one is stored, so hits and
    // misses are both tried in all three modes.
    std::vector<std::string> targets{random_key(rng, c.key_length, c.duplicates)};
    if (!stored.empty()) targets.push_back(stored[rng() % stored.size()]);
    for (const std::string& target : targets) {
      for (const NodeSearchMode mode : {NodeSearchMode::equal, NodeSearchMode::successor, NodeSearchMode::locate}) {
        f.node.entry_starts = nullptr;
        const Answer unmapped = search(target, mode);
        f.node.entry_starts = starts.data();
        const Answer mapped = search(target, mode);
        // The map must not outlive this comparison: the next insertion would make its offsets
        // wrong.
        f.node.entry_starts = nullptr;
        ASSERT_EQ(mapped.result, unmapped.result) << "step " << step;
        ASSERT_EQ(mapped.registers.search_slot, unmapped.registers.search_slot) << "step " << step;
        ASSERT_EQ(mapped.registers.search_cmp, unmapped.registers.search_cmp) << "step " << step;
        ASSERT_EQ(mapped.registers.prev_cmp, unmapped.registers.prev_cmp) << "step " << step;
        ASSERT_EQ(mapped.registers.prev_pad, unmapped.registers.prev_pad) << "step " << step;
        ASSERT_EQ(mapped.cursor_index, unmapped.cursor_index) << "step " << step;
        ASSERT_EQ(mapped.cursor_offset, unmapped.cursor_offset) << "step " << step;
        ASSERT_EQ(mapped.key, unmapped.key) << "step " << step;
      }
    }
  }
}

// "eeee" falls between slots 2 and 3. An equal search answers kNotHere and a locate search 3, yet
// both leave slot 3 in the registers. For "kkkk", above all five keys, the slot is 6, one behind
// the last entry.
TEST(SearchInNode, RegistersDescribeTheInsertionPoint) {
  NodeFixture f(4, 0, false, true);
  for (const char* k : {"bbbb", "dddd", "ffff", "hhhh", "jjjj"}) ASSERT_TRUE(f.insert(k, 1));
  struct Case {
    const char* target;
    NodeSearchMode mode;
    int result;
    int slot;
    int sign;
  };
  const Case cases[] = {
      {"dddd", NodeSearchMode::equal, 2, 2, 0},         {"eeee", NodeSearchMode::equal, kNotHere, 3, -1},
      {"eeee", NodeSearchMode::locate, 3, 3, -1},       {"aaaa", NodeSearchMode::successor, 1, 1, -1},
      {"kkkk", NodeSearchMode::locate, kNotHere, 6, 1}, {"jjjj", NodeSearchMode::successor, 5, 5, 0},
  };
  for (const Case& c : cases) {
    const int r = search_in_node(f.node, f.registers, NodeFixture::bytes(c.target), c.mode);
    EXPECT_EQ(r, c.result) << c.target;
    EXPECT_EQ(f.registers.search_slot, c.slot) << c.target;
    // Only the sign is compared, because the size of search_cmp depends on where the keys differ.
    EXPECT_EQ((f.registers.search_cmp > 0) - (f.registers.search_cmp < 0), c.sign) << c.target;
  }
}

TEST(SearchInNode, MovesRightPastTheHighKeyAndRestartsOnFreeNodes) {
  NodeFixture f(4, 0, false, true);
  ASSERT_TRUE(f.insert("bbbb", 1));
  std::memcpy(high_key(f.node), "cccc", 4);
  f.node.header.right_link = 4096;
  EXPECT_EQ(search_in_node(f.node, f.registers, NodeFixture::bytes("dddd"), NodeSearchMode::equal), kGoRight);
  // "bbbc" is within the high key "cccc" but above the last entry. Its successor can only be
  // further right, while its place for an insertion is still here, which is why the next search
  // answers kNotHere.
  EXPECT_EQ(search_in_node(f.node, f.registers, NodeFixture::bytes("bbbc"), NodeSearchMode::successor), kGoRight);
  EXPECT_EQ(search_in_node(f.node, f.registers, NodeFixture::bytes("bbbc"), NodeSearchMode::locate), kNotHere);
  // A freed node must be reported even for a key that its image still holds.
  f.node.header.left_link = kFreeNodeLink;
  EXPECT_EQ(search_in_node(f.node, f.registers, NodeFixture::bytes("bbbb"), NodeSearchMode::equal), kNodeFreed);
}

// The target equals the all-ones high key and does not exceed it, so the search stays in this leaf
// and gives slot 2, behind its only entry.
TEST(SearchInNode, AllOnesTargetBelongsToTheRightmostLeaf) {
  NodeFixture f(4, 12, false, true);
  ASSERT_TRUE(f.insert("bbbb", 1));
  EXPECT_EQ(search_in_node(f.node, f.registers, NodeFixture::bytes("\xff\xff\xff\xff"), NodeSearchMode::locate),
            kNotHere);
  EXPECT_EQ(f.registers.search_slot, 2);
}

}  // namespace
}  // namespace molbawin
