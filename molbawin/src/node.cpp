/*
 * Reads, checks and edits one index node in memory, whose entries lie end to end as an optional
 * pointer, optional lead and pad counts, key bytes and an optional suffix. An entry can leave out
 * leading bytes it shares with its predecessor, so keys are rebuilt front to back: the cursor
 * marks the current entry, and node.expanded holds its pointer and full key. set_node_kind must
 * set the limits and layout before entries are checked or read. insert_entry and remove_entry work
 * at the cursor and re-encode the following entry where its shared prefix changes.
 */
#include "node.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "file_header.h"
#include "key_bytes.h"

namespace molbawin {
namespace {

std::uint32_t get_u32_msb_first(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// Bytes of an entry before its stored key bytes: pointer, lead count, pad count.
std::size_t entry_prefix(const IndexNode& node) { return (node.has_pointer() ? 4 : 0) + node.geometry->count_bytes(); }

// lead counts the leading bytes taken over from the preceding key, pad the trailing pad bytes left
// out. A count that the geometry does not store stays 0.
struct EntryCounts {
  std::size_t lead = 0;
  std::size_t pad = 0;
};

EntryCounts counts_at(const IndexNode& node, std::size_t offset) {
  const std::uint8_t* p = node.entries() + offset + (node.has_pointer() ? 4 : 0);
  EntryCounts counts;
  if (node.geometry->lead()) counts.lead = *p++;
  if (node.geometry->trail()) counts.pad = *p;
  return counts;
}

void put_counts(const IndexNode& node, std::uint8_t* p, std::size_t lead, std::size_t pad) {
  if (node.geometry->lead()) *p++ = static_cast<std::uint8_t>(lead);
  if (node.geometry->trail()) *p = static_cast<std::uint8_t>(pad);
}

struct EntryShape {
  std::size_t size = 0;
  EntryCounts counts;
};

// Size and counts of the entry at offset of a compressed node, checked against bytes_used.
EntryShape shape_at(const IndexNode& node, std::size_t offset) {
  const IndexGeometry& g = *node.geometry;
  const std::size_t prefix = entry_prefix(node);
  if (offset + prefix > node.header.bytes_used) internal_error(232);
  EntryShape shape;
  shape.counts = counts_at(node, offset);
  const std::size_t width = g.compressible();
  // Both counts come from the node image, and a sum above width would wrap the unsigned size
  // computed next.
  if (shape.counts.lead + shape.counts.pad > width) internal_error(233);
  shape.size = prefix + width - shape.counts.lead - shape.counts.pad + g.suffix();
  if (offset + shape.size > node.header.bytes_used) internal_error(232);
  return shape;
}

// Decodes the entry that follows the cursor into the expanded entry and advances the cursor.
// What the geometry and the cursor say is read once, before the key bytes are written: a
// write through a byte pointer could otherwise be taken to change them, and they would be
// read again after each.
void decode_next(IndexNode& node) {
  const IndexGeometry& g = *node.geometry;
  const std::size_t offset = node.cursor.offset + node.cursor.size;
  const EntryShape shape = shape_at(node, offset);
  const bool pointer = node.has_pointer();
  const std::size_t width = g.compressible();
  const std::size_t suffix = g.suffix();
  const std::uint8_t pad_byte = g.pad_byte;
  const std::size_t lead = shape.counts.lead;
  const std::size_t pad = shape.counts.pad;
  // With width 8, lead 3 and pad 2, three bytes are stored: they go to key positions 3 to 5, and
  // pad bytes to 6 and 7. Positions 0 to 2 are not written, so they must still hold the preceding
  // key.
  const std::size_t stored = width - lead - pad;
  const std::uint8_t* p = node.entries() + offset + (pointer ? 4 : 0) + g.count_bytes();
  node.cursor.index = static_cast<std::uint16_t>(node.cursor.index + 1);
  node.cursor.offset = offset;
  node.cursor.size = shape.size;
  node.last_pad = static_cast<std::uint8_t>(pad);
  std::uint8_t* key = node.expanded.data() + 4;
  if (pointer) std::memcpy(node.expanded.data(), p - 4 - g.count_bytes(), 4);
  copy_bytes(key + lead, p, stored);
  fill_bytes(key + lead + stored, pad_byte, pad);
  copy_bytes(key + width, p + stored, suffix);
}

// Without leading compression an entry is pointer?, pad count, stored bytes, suffix?: only
// the pad count varies, and the entry stands on its own. Its size and pad count, checked
// against bytes_used.
std::size_t independent_entry_size(const IndexNode& node, std::size_t offset, std::size_t& pad) {
  const IndexGeometry& g = *node.geometry;
  const std::size_t pad_at = node.has_pointer() ? 4 : 0;
  const std::size_t used = node.header.bytes_used;
  if (offset + pad_at >= used) internal_error(232);
  pad = node.entries()[offset + pad_at];
  if (pad > g.compressible()) internal_error(233);
  const std::size_t size = pad_at + 1 + g.compressible() - pad + g.suffix();
  if (offset + size > used) internal_error(232);
  return size;
}

// The cursor passes entries that stand on their own without rebuilding them.
void skip_to_before(IndexNode& node, int slot) {
  // Stops on slot - 1, leaving decode_next to rebuild the wanted entry. Until then node.expanded
  // does not match the cursor, which does no harm as no entry here borrows bytes from another.
  while (node.cursor.index + 1 < slot) {
    const std::size_t offset = node.cursor.offset + node.cursor.size;
    std::size_t pad = 0;
    node.cursor.size = independent_entry_size(node, offset, pad);
    node.cursor.index = static_cast<std::uint16_t>(node.cursor.index + 1);
    node.cursor.offset = offset;
    node.last_pad = static_cast<std::uint8_t>(pad);
  }
}

// The slot one past entry_count is let through. In a compressed node the checks against bytes_used
// still refuse it when no entry bytes lie there.
void check_slot(const IndexNode& node, int slot) {
  if (slot < 1 || slot > node.header.entry_count + 1) internal_error(232);
}

// Shifts the tail of the entries, from the offset from up to bytes_used. bytes_used is left for
// the caller to adjust, and as it measures the tail, it must be right before each move.
void move_used_bytes(IndexNode& node, std::size_t from, std::size_t to) {
  const std::size_t used = node.header.bytes_used;
  if (from > used) internal_error(235);
  std::memmove(node.entries() + to, node.entries() + from, used - from);
}

}  // namespace

bool geometry_is_sound(const IndexGeometry& g) {
  if (g.key_length < 1 || g.key_length > kMaxKeyLength) return false;
  if (g.duplicates && g.key_length <= kSuffixLength) return false;
  if (g.node_size < kNodeHeaderSize) return false;
  // high_key places a whole key directly behind leaf_bytes, so that room has to exist inside the
  // node.
  if (std::size_t{g.leaf_bytes} + kNodeHeaderSize + g.key_length > g.node_size) return false;
  if (std::size_t{g.node_bytes} + kNodeHeaderSize > g.node_size) return false;
  const std::size_t counts = g.count_bytes();
  // Either kind of node must hold two entries at full, uncompressed length. A leaf with duplicates
  // has no pointer field, as its suffix is the record position. A 10-byte key without duplicates
  // and with both counts takes 10 + 2 + 4 = 16 bytes, so leaf_bytes must be at least 32.
  const std::size_t leaf_entry = g.key_length + counts + (g.duplicates ? 0 : 4);
  const std::size_t inner_entry = g.key_length + counts + 4;
  return g.leaf_bytes >= 2 * leaf_entry && g.node_bytes >= 2 * inner_entry && g.leaf_count >= 2;
}

NodeHeader decode_node_header(const std::uint8_t* image) {
  NodeHeader h;
  h.right_link = load_le32(image);
  h.left_link = load_le32(image + 4);
  h.entry_count = load_le16(image + 8);
  h.bytes_used = load_le16(image + 10);
  h.spare = load_le32(image + 12);
  h.member_no = static_cast<std::int8_t>(image[16]);
  h.leaf_flag = image[17];
  return h;
}

// Must mirror decode_node_header offset for offset: 18 bytes, with the multi-byte numbers
// little-endian.
void encode_node_header(const NodeHeader& h, std::uint8_t* image) {
  store_le32(image, h.right_link);
  store_le32(image + 4, h.left_link);
  store_le16(image + 8, h.entry_count);
  store_le16(image + 10, h.bytes_used);
  store_le32(image + 12, h.spare);
  image[16] = static_cast<std::uint8_t>(h.member_no);
  image[17] = h.leaf_flag;
}

std::int16_t compare_keys(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  const std::size_t i = first_difference(a, b, length);
  return i == length ? 0 : difference_at(i, a[i], b[i]);
}

void set_node_kind(IndexNode& node, bool leaf) {
  const IndexGeometry& g = *node.geometry;
  node.header.leaf_flag = leaf ? 1 : 0;
  if (leaf) {
    node.max_bytes = g.leaf_bytes;
    node.max_count = g.leaf_count;
    // Layout 0 has no pointer field, because the key's suffix serves as the pointer; the other
    // layouts put 4 pointer bytes before the counts and key.
    node.entry_layout = g.duplicates ? 0 : 1;
  } else {
    node.max_bytes = g.node_bytes;
    // Entries of an inner node carry a 4-byte pointer, so this is an upper bound whatever the
    // compression: 1024 for a node of 4096 bytes.
    node.max_count = g.node_size / 4u;
    node.entry_layout = g.duplicates ? 3 : 1;
  }
}

void clear_node(IndexNode& node, bool leaf) {
  const std::uint32_t spare = node.header.spare;
  node.header = NodeHeader{};
  node.header.spare = spare;
  node.header.member_no = node.geometry->member;
  // Comes after the header reset, which would otherwise wipe the leaf flag set here.
  set_node_kind(node, leaf);
  node.cursor = NodeCursor{};
  node.last_pad = 0;
}

// Compares the header with the limits from set_node_kind, which must already match the node's
// kind. Uncompressed entries have one size, so 5 entries of 14 bytes must use exactly 70;
// compressed ones need the walk in entries_are_well_formed.
bool node_counts_are_sound(const IndexNode& node) {
  const NodeHeader& h = node.header;
  if (h.leaf_flag > 1 || h.bytes_used > node.max_bytes || h.entry_count > node.max_count) return false;
  if (node.geometry->compressed()) return true;
  return std::size_t{h.entry_count} * node.entry_size() == h.bytes_used;
}

// Walks the counts without rebuilding keys and returns false where decoding would raise an
// internal error. starts, if given, is filled from index 1, so it needs entry_count + 1 elements;
// it stays untouched for an uncompressed node. The first entry must have lead 0, having no
// predecessor to borrow from, and the last must end exactly at bytes_used.
bool entries_are_well_formed(IndexNode& node, std::uint16_t* starts) {
  const IndexGeometry& g = *node.geometry;
  node.cursor = NodeCursor{};
  if (!g.compressed()) return true;
  const std::size_t used = node.header.bytes_used;
  const std::size_t prefix = entry_prefix(node);
  std::size_t offset = 0;
  for (int slot = 1; slot <= node.header.entry_count; ++slot) {
    if (offset + prefix > used) return false;
    if (starts != nullptr) starts[slot] = static_cast<std::uint16_t>(offset);
    const EntryCounts counts = counts_at(node, offset);
    if (counts.lead + counts.pad > g.compressible() || (slot == 1 && counts.lead != 0)) return false;
    offset += prefix + g.compressible() - counts.lead - counts.pad + g.suffix();
    if (offset > used) return false;
  }
  return offset == used;
}

void rewind_cursor(IndexNode& node) {
  node.cursor = NodeCursor{};
  node.last_pad = 0;
}

// Moves the cursor to slot and returns its full key. The result points into the node itself, or
// for a compressed node into node.expanded, where the next decoded entry overwrites it.
const std::uint8_t* entry_key(IndexNode& node, int slot) {
  check_slot(node, slot);
  if (!node.geometry->compressed()) {
    const std::size_t size = node.entry_size();
    node.cursor.index = static_cast<std::uint16_t>(slot);
    node.cursor.offset = static_cast<std::size_t>(slot - 1) * size;
    node.cursor.size = size;
    return node.entries() + node.cursor.offset + (node.has_pointer() ? 4 : 0);
  }
  if (slot == node.cursor.index) return node.expanded.data() + 4;
  // Decoding runs forward only, so a step back from slot 7 to slot 5 starts again at the first
  // entry.
  if (slot < node.cursor.index) node.cursor = NodeCursor{};
  if (!node.geometry->lead()) skip_to_before(node, slot);
  while (node.cursor.index < slot) decode_next(node);
  return node.expanded.data() + 4;
}

// For compressed nodes only, since without leading compression a pad count is read from each
// entry. Fills offsets[1] to offsets[count] and leaves the cursor alone.
void entry_offsets(const IndexNode& node, int count, std::uint16_t* offsets) {
  std::size_t offset = 0;
  for (int slot = 1; slot <= count; ++slot) {
    offsets[slot] = static_cast<std::uint16_t>(offset);
    std::size_t pad = 0;
    offset += node.geometry->lead() ? shape_at(node, offset).size : independent_entry_size(node, offset, pad);
  }
}

// Size 0 makes decode_next start exactly at offset. If the entry there has a lead count,
// node.expanded must already hold that many leading bytes of the preceding key.
void decode_entry_at(IndexNode& node, int slot, std::size_t offset) {
  node.cursor.index = static_cast<std::uint16_t>(slot - 1);
  node.cursor.offset = offset;
  node.cursor.size = 0;
  decode_next(node);
}

// key must be what entry_key has just returned: the pointer is taken from the key's own suffix,
// from node.expanded, or from the 4 bytes before the key in the node.
std::uint32_t key_pointer(const IndexNode& node, const std::uint8_t* key) {
  if (node.entry_layout == 0) return get_u32_msb_first(key + node.geometry->key_length - kSuffixLength);
  if (node.geometry->compressed()) return load_le32(node.expanded.data());
  return load_le32(key - 4);
}

std::uint32_t entry_pointer(IndexNode& node, int slot) { return key_pointer(node, entry_key(node, slot)); }

std::uint32_t child_pointer(IndexNode& node, int slot) {
  if (node.entry_layout == 0) internal_error(209);
  return entry_pointer(node, slot);
}

// Updates the rebuilt copy as well, because entry_key hands it out again without decoding while
// the cursor stays on this slot.
void set_cursor_pointer(IndexNode& node, std::uint32_t pointer) {
  store_le32(node.entries() + node.cursor.offset, pointer);
  store_le32(node.expanded.data(), pointer);
}

std::uint8_t* high_key(const IndexNode& node) { return node.entries() + node.geometry->leaf_bytes; }

std::size_t entry_end(IndexNode& node, int slot) {
  entry_key(node, slot);
  return node.cursor.offset + node.cursor.size;
}

// Inserts key before the cursor's entry when search_cmp is negative, or behind the last entry when
// it is 0. The registers must describe this key at this cursor position: prev_cmp - 1 is the
// number of leading bytes shared with the predecessor, -search_cmp - 1 the number shared with the
// follower. bytes_used grows here, but entry_count is not changed.
void insert_entry(IndexNode& node, const SearchRegisters& r, const std::uint8_t* key, std::uint32_t pointer) {
  const IndexGeometry& g = *node.geometry;
  if (r.search_cmp > 0 || r.prev_cmp < 0) internal_error(235);
  const std::size_t width = g.compressible();
  std::size_t pad = 0;
  if (g.trail()) {
    while (pad < width && key[width - 1 - pad] == g.pad_byte) ++pad;
  }
  std::size_t stored = width - pad;
  std::size_t lead = 0;
  if (g.lead() && r.prev_cmp >= 2) {
    lead = std::min<std::size_t>(static_cast<std::size_t>(r.prev_cmp - 1), stored);
    // The lead may not reach into the predecessor's pad run. With width 10, prev_cmp 7 and
    // prev_pad 6, the 6 shared bytes are cut to a lead of 4.
    if (g.trail() && lead + static_cast<std::size_t>(r.prev_pad) > width) {
      lead = width - std::min<std::size_t>(static_cast<std::size_t>(r.prev_pad), width);
    }
    stored -= lead;
  }
  const std::size_t size = entry_prefix(node) + stored + g.suffix();
  // The limit is the node's room plus kEntrySlack, not max_bytes, so an insert can leave
  // bytes_used above max_bytes.
  if (std::size_t{node.header.bytes_used} + size > std::size_t{g.node_size} - kNodeHeaderSize + kEntrySlack) {
    internal_error(235);
  }

  std::size_t at = node.cursor.offset + node.cursor.size;
  if (r.search_cmp == 0) {
    if (at != node.header.bytes_used) internal_error(235);
  } else {
    at = node.cursor.offset;
    if (!g.lead()) {
      move_used_bytes(node, at, at + size);
    } else {
      std::size_t shared = static_cast<std::size_t>(-r.search_cmp) - 1;
      const EntryCounts follower = counts_at(node, at);
      // Lead and pad together may not exceed width, or shape_at would reject the follower. The
      // loop below likewise keeps shared out of the new key's own pad run.
      if (follower.pad + shared > width) shared = width - std::min(follower.pad, width);
      while (pad + shared > width && shared > 0 && key[shared - 1] == g.pad_byte) --shared;
      if (follower.lead >= shared) {
        move_used_bytes(node, at, at + size);
      } else {
        // The follower can now borrow more from the new key. With ABB put between AA and ABC, the
        // follower's lead rises from 1 to 2, so its stored B is dropped and C stays.
        const std::size_t drop = shared - follower.lead;
        if (size < drop || node.cursor.size < drop + entry_prefix(node) + g.suffix()) internal_error(236);
        node.cursor.size -= drop;
        if (node.has_pointer()) {
          // The new counts go directly before the bytes that stay. The first move then closes the
          // gap behind the pointer, and the second, measured by the lowered bytes_used, opens room
          // for the new entry.
          put_counts(node, node.entries() + at + 4 + drop, shared, follower.pad);
          move_used_bytes(node, at + 4 + drop, at + 4);
          node.header.bytes_used = static_cast<std::uint16_t>(node.header.bytes_used - drop);
          move_used_bytes(node, at, at + size);
        } else {
          put_counts(node, node.entries() + at + drop, shared, follower.pad);
          move_used_bytes(node, at + drop, at + size);
          node.header.bytes_used = static_cast<std::uint16_t>(node.header.bytes_used - drop);
        }
      }
    }
    // The cursor stays on the same entry, now one slot further on, so the key in node.expanded
    // remains valid.
    node.cursor.index = static_cast<std::uint16_t>(node.cursor.index + 1);
    node.cursor.offset += size;
  }

  std::uint8_t* p = node.entries() + at;
  if (node.has_pointer()) {
    store_le32(p, pointer);
    p += 4;
  }
  put_counts(node, p, lead, pad);
  p += g.count_bytes();
  std::memcpy(p, key + lead, stored);
  std::memcpy(p + stored, key + width, g.suffix());
  node.header.bytes_used = static_cast<std::uint16_t>(node.header.bytes_used + size);
}

void remove_entry(IndexNode& node) {
  const IndexGeometry& g = *node.geometry;
  const int slot = node.cursor.index;
  if (slot < 1 || slot > node.header.entry_count) internal_error(238);
  const std::size_t offset = node.cursor.offset;
  const std::size_t size = node.cursor.size;
  if (slot == node.header.entry_count) {
    node.header.entry_count = static_cast<std::uint16_t>(node.header.entry_count - 1);
    node.header.bytes_used = static_cast<std::uint16_t>(node.header.bytes_used - size);
    node.cursor = NodeCursor{};
    return;
  }
  const EntryCounts removed = g.lead() ? counts_at(node, offset) : EntryCounts{};
  // The successor's shared bytes come from the removed key as rebuilt (pad bytes included),
  // not from its stored bytes, which end where its pad run begins.
  std::array<std::uint8_t, kMaxKeyLength> removed_key;
  if (g.lead()) std::memcpy(removed_key.data(), node.expanded.data() + 4, g.key_length);
  entry_key(node, slot + 1);
  const EntryCounts follower = g.lead() ? counts_at(node, node.cursor.offset) : EntryCounts{};
  std::size_t cut = size;
  // The follower borrowed bytes that the removed entry stored itself, so it must now store them.
  // Removing ABB (lead 1) from between AA and ABC (lead 2) puts B back before C and returns the
  // follower's lead to 1.
  if (removed.lead < follower.lead) {
    const std::size_t inherited = follower.lead - removed.lead;
    const std::size_t prefix = entry_prefix(node);
    if (size <= inherited) internal_error(238);
    cut = size - inherited;
    std::uint8_t* start = node.entries() + offset;
    if (node.has_pointer()) std::memmove(start, node.entries() + node.cursor.offset, 4);
    put_counts(node, start + (node.has_pointer() ? 4 : 0), removed.lead, follower.pad);
    // These bytes may overwrite the follower's old pointer and counts, which have been read by
    // now. They end before its stored key bytes, because size is greater than inherited.
    std::memcpy(start + prefix, removed_key.data() + removed.lead, inherited);
    move_used_bytes(node, offset + size + prefix, offset + prefix + inherited);
    node.cursor.size += inherited;
  } else {
    move_used_bytes(node, offset + size, offset);
  }
  node.header.bytes_used = static_cast<std::uint16_t>(node.header.bytes_used - cut);
  node.cursor.offset = offset;
  node.cursor.index = static_cast<std::uint16_t>(slot);
  node.header.entry_count = static_cast<std::uint16_t>(node.header.entry_count - 1);
}

}  // namespace molbawin
