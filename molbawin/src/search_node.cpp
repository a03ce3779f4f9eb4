#include "search_node.h"

#include <vector>

#include "errors.h"
#include "key_bytes.h"

namespace molbawin {
namespace {

int go_right(SearchRegisters& r) {
  r.search_cmp = 1;
  r.search_slot = 0;
  return kGoRight;
}

// The linear part of a node search over slots lo .. top: the first slot whose key is not
// smaller than the target, or 0 when all are smaller. The cursor ends on the last slot
// compared; prev_cmp and prev_pad describe the last smaller key.
int scan_keys(IndexNode& node, SearchRegisters& r, const std::uint8_t* target, int lo, int top) {
  for (int slot = lo; slot <= top; ++slot) {
    r.search_slot = static_cast<std::int16_t>(slot);
    r.search_cmp = compare_keys(target, entry_key(node, slot), node.geometry->key_length);
    if (r.search_cmp <= 0) return slot;
    r.prev_cmp = r.search_cmp;
    r.prev_pad = node.last_pad;
  }
  return 0;
}

// Offsets of entries 1 .. count (count = entry_count) in [1 .. count]: the view's map, else
// found for this search.
const std::uint16_t* offsets_of(const IndexNode& node, int count) {
  if (node.entry_starts != nullptr) return node.entry_starts;
  static std::vector<std::uint16_t> scratch;
  scratch.resize(static_cast<std::size_t>(count) + 1);
  entry_offsets(node, count, scratch.data());
  return scratch.data();
}

// Where the parts of an entry that stands on its own lie (compressed, no leading
// compression: pointer?, pad count, stored key bytes, suffix?), taken once per search.
struct StoredLayout {
  const std::uint8_t* entries;
  std::size_t pad_at;
  std::size_t width;
  std::size_t suffix;
  std::uint8_t pad_byte;
};

StoredLayout stored_layout(const IndexNode& node) {
  const IndexGeometry& g = *node.geometry;
  return {node.entries(), node.has_pointer() ? 4u : 0u, g.compressible(), g.suffix(), g.pad_byte};
}

// compare_keys(target, full key) for the entry at offset, taken from the entry as stored,
// and its pad count. The offset comes from a walk over the entries, which checked that the
// entry lies inside the node and its pad count inside the key.
std::int16_t compare_with_stored(const StoredLayout& layout, std::size_t offset, const std::uint8_t* target,
                                 std::size_t& pad) {
  const std::uint8_t* entry = layout.entries + offset + layout.pad_at;
  pad = entry[0];
  const std::uint8_t* stored = entry + 1;
  const std::size_t width = layout.width;
  const std::size_t kept = width - pad;
  if (const std::size_t i = first_difference(target, stored, kept); i < kept) {
    return difference_at(i, target[i], stored[i]);
  }
  if (const std::size_t i = kept + first_unlike(target + kept, layout.pad_byte, width - kept); i < width) {
    return difference_at(i, target[i], layout.pad_byte);
  }
  const std::size_t suffix = layout.suffix;
  if (const std::size_t i = first_difference(target + width, stored + kept, suffix); i < suffix) {
    return difference_at(width + i, target[width + i], stored[kept + i]);
  }
  return 0;
}

// scan_keys over all slots for entries that stand on their own: their offsets are found
// first, and a binary search over them compares entries as stored, leaving the registers
// and the cursor as the linear scan over sorted keys would. Only the entry the search stops
// at is rebuilt.
int scan_stored(IndexNode& node, SearchRegisters& r, const std::uint8_t* target, int top) {
  if (top < 1) return 0;
  const std::uint16_t* offsets = offsets_of(node, top);
  const StoredLayout layout = stored_layout(node);
  struct Compared {
    int slot = 0;
    std::int16_t cmp = 0;
    std::size_t pad = 0;
  };
  const auto compare = [&](int slot) {
    Compared c{slot};
    c.cmp = compare_with_stored(layout, offsets[static_cast<std::size_t>(slot)], target, c.pad);
    return c;
  };
  // The bisection's last answers on either side are those of the neighbours of its result.
  Compared below;
  Compared above;
  const auto answer = [&](int slot) {
    if (slot == below.slot) return below;
    if (slot == above.slot) return above;
    return compare(slot);
  };
  int lo = 1;
  int hi = top + 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const Compared c = compare(mid);
    if (c.cmp > 0) {
      below = c;
      lo = mid + 1;
    } else {
      above = c;
      hi = mid;
    }
  }
  const int stop = lo <= top ? lo : top;
  if (stop > 1 || lo > top) {
    const Compared smaller = answer(lo > top ? top : stop - 1);
    r.prev_cmp = smaller.cmp;
    r.prev_pad = static_cast<std::int16_t>(smaller.pad);
  }
  r.search_slot = static_cast<std::int16_t>(stop);
  r.search_cmp = answer(stop).cmp;
  decode_entry_at(node, stop, offsets[static_cast<std::size_t>(stop)]);
  return lo <= top ? stop : 0;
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
  const int stopped =
      g.compressed() && !g.lead() ? scan_stored(node, r, target, top) : scan_keys(node, r, target, lo, top);
  if (stopped != 0) return mode == NodeSearchMode::equal && r.search_cmp < 0 ? kNotHere : stopped;
  if (mode == NodeSearchMode::successor && node.header.right_link != 0) return go_right(r);
  if (g.compressed() && !leaf) return go_right(r);
  r.search_cmp = r.prev_cmp;
  r.search_slot = static_cast<std::int16_t>(n + 1);
  return kNotHere;
}

}  // namespace molbawin
