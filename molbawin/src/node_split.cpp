/*
 * Chooses where an overfull node is cut and carries the cut out in memory. choose_split_slot
 * starts from a fixed fraction of the entry count, then shifts the slot by measured byte ends.
 * move_upper_entries expects that slot, rebuilds the first right entry and copies the rest as
 * stored bytes.
 */
#include "node_split.h"

#include <array>
#include <cstring>

namespace molbawin {
namespace {

// With n = 14 the slots are 7 for rule 0, 12 for rule 1 and 3 for the others.
int rule_slot(int n, int rule) {
  if (rule == 0) return (n + 1) / 2;
  if (rule == 1) return n * 6 / 7;
  return n / 7 + 1;
}

// Bytes the right node takes when it receives entries t + 1 .. n: the first is stored
// in full, so it grows by its lead count.
std::size_t right_bytes(IndexNode& node, int t, std::size_t used) {
  // entry_key puts the cursor on entry t + 1, whose lead count follows the pointer, if there is
  // one. With 400 bytes used, entry t ending at 220 and a lead count of 5, the right node takes
  // 185.
  const std::size_t start = entry_end(node, t);
  entry_key(node, t + 1);
  std::size_t lead = 0;
  if (node.geometry->lead()) lead = node.entries()[node.cursor.offset + (node.has_pointer() ? 4 : 0)];
  return used - start + lead;
}

}  // namespace

int choose_split_slot(IndexNode& node, int n, int rule) {
  const std::size_t max = node.max_bytes;
  int t = rule_slot(n, rule);
  if (node.geometry->lead()) {
    const std::size_t counts = node.geometry->count_bytes();
    const std::size_t full = node.geometry->key_length + counts + (node.has_pointer() ? 4 : 0);
    std::size_t limit = 0;
    if (entry_end(node, t) > max) {
      t = 1;
      limit = max - full;
    } else if (t < n - 1) {
      limit = 2 * full - 4 - counts;
      if (entry_end(node, t) < limit) {
        ++t;
      } else {
        limit = 0;
      }
    }
    if (limit != 0) {
      while (t < n) {
        const std::size_t end = entry_end(node, t);
        if (end >= limit || end > max || t == n - 1) break;
        ++t;
      }
    }
    if (entry_end(node, t) > max) --t;
  }
  // Entries of differing sizes can leave either half over the limit at the rule's slot,
  // which would put entries under a leaf's high key.
  const std::size_t used = node.header.bytes_used;
  while (t > 1 && entry_end(node, t) > max) --t;
  while (t < n - 1 && right_bytes(node, t, used) > max && entry_end(node, t + 1) <= max) ++t;
  return t;
}

void move_upper_entries(IndexNode& left, IndexNode& right, int t, int n, std::uint8_t* separator) {
  const std::size_t length = left.geometry->key_length;
  std::memcpy(separator, entry_key(left, t), length);
  const std::size_t cut = left.cursor.offset + left.cursor.size;
  std::array<std::uint8_t, kMaxKeyLength> first{};
  std::memcpy(first.data(), entry_key(left, t + 1), length);
  const std::uint32_t pointer = left.has_pointer() ? entry_pointer(left, t + 1) : 0;
  // The tail's first entry is compressed against key t + 1, which also precedes it in right, so
  // its bytes decode unchanged there.
  const std::size_t rest = left.cursor.offset + left.cursor.size;

  SearchRegisters empty;
  right.cursor = NodeCursor{};
  insert_entry(right, empty, first.data(), pointer);
  const std::size_t tail = left.header.bytes_used - rest;
  std::memcpy(right.entries() + right.header.bytes_used, left.entries() + rest, tail);
  right.header.bytes_used = static_cast<std::uint16_t>(right.header.bytes_used + tail);
  right.header.entry_count = static_cast<std::uint16_t>(n - t);
  right.cursor = NodeCursor{};

  // Cutting bytes_used has to wait until the tail length has been taken from it.
  left.header.bytes_used = static_cast<std::uint16_t>(cut);
  left.header.entry_count = static_cast<std::uint16_t>(t);
  left.cursor = NodeCursor{};
}

}  // namespace molbawin
