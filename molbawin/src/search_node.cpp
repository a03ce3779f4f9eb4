#include "search_node.h"

#include "errors.h"

namespace molbawin {
namespace {

int go_right(SearchRegisters& r) {
  r.search_cmp = 1;
  r.search_slot = 0;
  return kGoRight;
}

}  // namespace

int search_in_node(IndexNode& node, SearchRegisters& r, const std::uint8_t* target, NodeSearchMode mode) {
  if (node.header.is_free()) return kNodeFreed;
  const IndexGeometry& g = *node.geometry;
  const std::size_t length = g.key_length;
  const int n = node.header.entry_count;
  int lo = 1;
  r.prev_cmp = 0;
  const bool leaf = node.header.is_leaf();
  if (leaf) {
    if (compare_keys(target, high_key(node), length) > 0) return go_right(r);
    if (mode == NodeSearchMode::successor && n == 0 && node.header.right_link != 0) return go_right(r);
  }
  if (!g.compressed() && !leaf && n > 0 && compare_keys(target, entry_key(node, n), length) > 0) return go_right(r);
  if (n == 0) {
    r.search_slot = 0;
    r.search_cmp = -1;
    return kNotHere;
  }
  int top = n;
  if (!g.compressed()) {
    while (top - lo + 1 > 3) {
      r.search_slot = static_cast<std::int16_t>(lo + (top - lo + 1) / 2);
      r.search_cmp = compare_keys(target, entry_key(node, r.search_slot), length);
      if (r.search_cmp > 0) {
        lo = r.search_slot + 1;
      } else if (r.search_cmp == 0) {
        return r.search_slot;
      } else {
        top = r.search_slot;
      }
    }
    if (lo > top) internal_error(207);
  } else if (node.cursor.index >= 1 && node.cursor.index <= n) {
    // Continue from the entry decoded last when the target lies beyond it.
    const int k = node.cursor.index;
    const std::int16_t c = compare_keys(target, node.expanded.data() + 4, length);
    if (c == 0) {
      r.search_cmp = 0;
      r.prev_cmp = -1;
      r.search_slot = static_cast<std::int16_t>(k);
      return k;
    }
    if (c > 0) {
      r.prev_cmp = c;
      r.prev_pad = node.last_pad;
      lo = k + 1;
    }
  }
  for (int slot = lo; slot <= top; ++slot) {
    r.search_slot = static_cast<std::int16_t>(slot);
    r.search_cmp = compare_keys(target, entry_key(node, slot), length);
    if (r.search_cmp > 0) {
      r.prev_cmp = r.search_cmp;
      r.prev_pad = node.last_pad;
      continue;
    }
    if (mode == NodeSearchMode::equal && r.search_cmp < 0) return kNotHere;
    return slot;
  }
  if (mode == NodeSearchMode::successor && node.header.right_link != 0) return go_right(r);
  if (g.compressed() && !leaf) return go_right(r);
  r.search_cmp = r.prev_cmp;
  r.search_slot = static_cast<std::int16_t>(n + 1);
  return kNotHere;
}

}  // namespace molbawin
