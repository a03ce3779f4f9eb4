/*
 * Answers questions about positions in an index by going down one path of nodes instead of
 * counting leaf entries. walk_to_percent turns a percentage into a key, and locate_percent runs it
 * backwards, bisecting over such keys to find the percentage of a given key. estimate_keys scales
 * the distance between two such places by keycount. The inner functions use the header as it
 * stands, so the public ones first refresh it for a shared file.
 */
#include "estimate.h"

#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "node_cache.h"
#include "node_io.h"
#include "percent_probes.h"

namespace molbawin {
namespace {

// Deletion can leave leaves empty, so this follows right links to the first leaf with an entry. A
// result of 0 means that the chain ended or a node could not be read.
std::uint32_t first_key_right_of(IndexNode* node, FileControlBlock& index, const IndexGeometry& g,
                                 std::uint8_t* found_key, VisitBudget& budget) {
  while (node->header.entry_count == 0) {
    const std::uint32_t p = node->header.right_link;
    if (p == 0) return 0;
    budget.spend();
    if (view_node(kAccessSearch, p, index, g, node) != MOLBA_OK) return 0;
  }
  std::memcpy(found_key, entry_key(*node, 1), g.key_length);
  return entry_pointer(*node, 1);
}

// The percentage walk from the root of the header as it stands.
std::uint32_t walk_to_percent(FileControlBlock& index, std::uint8_t* found_key, std::int16_t percent) {
  std::uint32_t p = index.header.rootnode;
  if (p == 0) return 0;
  const IndexGeometry g = index_geometry(index);
  VisitBudget budget(index, 250);
  // Reads one node at a time and changes none: the cached nodes are searched in place.
  IndexNode* node = nullptr;
  // r is the share still to cover inside the current node, in hundredths of a percent: 0 to 10000.
  std::int32_t r = percent * 100;
  int m = 1;
  for (;;) {
    budget.spend();
    if (view_node(kAccessSearch, p, index, g, node) != MOLBA_OK) return 0;
    const int n = node->header.entry_count;
    std::int32_t w = n > 0 ? static_cast<std::uint16_t>(10000u / static_cast<unsigned>(n)) : 10000;
    if (w == 0) w = 1;  // more than 10000 entries: each stands for less than a basis point
    // Rounds up to the entry holding the share. With 4 entries and 30 percent, r is 3000 and w
    // 2500, so m is 2.
    m = (r + w - 1) / w;
    if (m > n) m = n;
    if (m == 0) {
      m = 1;
      r = 0;
    } else {
      // Rescales what is left to the chosen entry's own range: (3000 - 2500) * 4 gives 2000, or 20
      // percent into the child. The division that made w rounds down, so the result can pass
      // 10000: 3 entries at 100 percent give 10002, hence the cap.
      r = (r - (m - 1) * w) * n;
      if (r > 10000) r = 10000;
    }
    if (node->header.is_leaf()) break;
    if (n == 0) internal_error(250);
    p = child_pointer(*node, m);
    if (p == 0) internal_error(250);
  }
  if (node->header.entry_count == 0) return first_key_right_of(node, index, g, found_key, budget);
  std::memcpy(found_key, entry_key(*node, m), g.key_length);
  return entry_pointer(*node, m);
}

std::uint32_t key_at_percent(FileControlBlock& index, std::uint8_t* found_key, std::int16_t percent) {
  if (const std::uint32_t known = recalled_probe(index, percent, found_key); known != 0) return known;
  const std::uint32_t record = walk_to_percent(index, found_key, percent);
  remember_probe(index, percent, record, found_key);
  return record;
}

// The percentage (3 .. 97) where key lies, by bisecting with the percentage walk; 0 when a
// probe fails. The caller has read a shared file's header for the whole estimate.
int locate_percent(FileControlBlock& index, const std::uint8_t* key) {
  std::uint8_t probe[kMaxKeyLength + 5];
  int step = 50;
  int pos = 50;
  // Five probes with steps 25, 12, 6, 3 and 1, which add up to 47; hence the range 50 - 47 to 50 +
  // 47. A key equal to the probe moves left.
  while (step > 2) {
    step /= 2;
    if (key_at_percent(index, probe, static_cast<std::int16_t>(pos)) == 0) return 0;
    if (compare_keys(key, probe, index.header.keylen) <= 0) {
      pos -= step;
    } else {
      pos += step;
    }
  }
  return pos;
}

}  // namespace

std::uint32_t index_entries(FileControlBlock& index) {
  if (index.is_fixed()) {
    set_error(MOLBA_ERR_WRONG_FILE_TYPE);
    return 0;
  }
  if (index.is_shared() && read_header(index) != MOLBA_OK) return 0;
  return index.header.keycount;
}

std::uint32_t fraction_key(FileControlBlock& index, std::uint8_t* found_key, std::int16_t percent) {
  if (percent < 0 || percent > 100) {
    set_error(MOLBA_ERR_PERCENT);
    return 0;
  }
  if (index.is_shared() && read_header(index) != MOLBA_OK) return 0;
  return key_at_percent(index, found_key, percent);
}

std::uint32_t estimate_keys(FileControlBlock& index, const std::uint8_t* key1, const std::uint8_t* key2) {
  const SharedReadOnce one_view;
  const std::uint32_t c = index_entries(index);
  if (c == 0) return 0;
  const int p1 = locate_percent(index, key1);
  const int p2 = locate_percent(index, key2);
  const std::int64_t d = std::abs(p2 - p1);
  // For 1000 keys at places 53 and 59 this is (500 + 6000) / 100 = 65. Two keys at the same place
  // still count as half a percent. The sum is 64-bit because c * d can exceed 32 bits.
  return static_cast<std::uint32_t>((std::int64_t{c} / 2 + std::int64_t{c} * d) / 100);
}

}  // namespace molbawin
