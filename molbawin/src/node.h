// Index nodes in memory: the node image, its three entry layouts, leading-character and
// trailing-pad key compression, and the primitives that address, insert and remove one entry
// at the node's cursor. Nothing here touches a file; node_io.h reads and writes nodes.
//
// Node image (little-endian):
//   offset  width  field
//        0  u32    right_link   next node to the right on the level, 0 = rightmost
//        4  u32    left_link    leaf: next leaf to the left, 0 = leftmost; non-leaf: 0;
//                               0xFFFFFFFF = node freed
//        8  u16    entry_count
//       10  u16    bytes_used   bytes of the entries area in use
//       12  u32    (spare)      carried through unchanged
//       16  i8     member_no    index member owning the node
//       17  u8     leaf_flag    1 leaf, 0 non-leaf
//       18  ...    entries, ascending; a leaf's high key follows at 18 + leafbytes
//
// Entry layouts: 0 = key whose last 4 bytes are the record position, most significant first
// (leaf of an index with duplicates); 1 = 4-byte pointer then key (unique index, both
// levels); 3 = pointer then key including its suffix (non-leaf of an index with duplicates).
// Compressed entries are: pointer?, lead count?, pad count?, stored key bytes, suffix?.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "molbawin.h"

namespace molbawin {

struct NodeBuffer;

inline constexpr std::size_t kNodeHeaderSize = 18;
inline constexpr std::uint32_t kFreeNodeLink = 0xFFFFFFFFu;
inline constexpr std::size_t kMaxKeyLength = 255;
inline constexpr std::size_t kSuffixLength = 4;
// The largest entry (255 key bytes, 2 count bytes, a pointer): a full node takes one more
// entry before it is split, so node memory extends this far beyond the node image.
inline constexpr std::size_t kEntrySlack = kMaxKeyLength + 2 + 4;

// The parameters of one index, taken from its file header.
struct IndexGeometry {
  std::uint16_t key_length = 0;
  std::uint8_t compression = 0;  // keytyp & 0x0C
  bool duplicates = false;
  std::uint8_t pad_byte = 0x20;
  std::uint16_t node_size = 0;
  std::uint16_t leaf_bytes = 0;
  std::uint16_t node_bytes = 0;
  std::uint16_t leaf_count = 0;
  std::int8_t member = 0;

  bool lead() const { return (compression & MOLBA_KEY_LEAD_COMPRESSION) != 0; }
  bool trail() const { return (compression & MOLBA_KEY_TRAIL_COMPRESSION) != 0; }
  bool compressed() const { return compression != 0; }
  // The first W key bytes can be compressed; the rest is the record-position suffix.
  std::size_t compressible() const { return duplicates ? key_length - kSuffixLength : key_length; }
  std::size_t suffix() const { return key_length - compressible(); }
  std::size_t count_bytes() const { return (lead() ? 1 : 0) + (trail() ? 1 : 0); }
  bool operator==(const IndexGeometry&) const = default;
};

// Whether a header's index parameters describe nodes that can be searched and split without
// running out of the node: keys of 1..255 bytes (more than the suffix with duplicates), a
// high key inside the node, and room for at least two of the largest entries on each level.
bool geometry_is_sound(const IndexGeometry& geometry);

struct NodeHeader {
  std::uint32_t right_link = 0;
  std::uint32_t left_link = 0;
  std::uint16_t entry_count = 0;
  std::uint16_t bytes_used = 0;
  std::uint32_t spare = 0;
  std::int8_t member_no = 0;
  std::uint8_t leaf_flag = 0;

  bool is_free() const { return left_link == kFreeNodeLink; }
  bool is_leaf() const { return leaf_flag == 1; }
};

NodeHeader decode_node_header(const std::uint8_t* image);
void encode_node_header(const NodeHeader& header, std::uint8_t* image);

// The entry last addressed: 1-based index (0 = none), offset from the entries area, size.
struct NodeCursor {
  std::uint16_t index = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// Registers through which a node search hands the insertion point to insert_entry and to
// the callers of the search (one set per instance; every search overwrites them).
struct SearchRegisters {
  std::int16_t search_slot = 0;
  std::int16_t search_cmp = 0;
  std::int16_t prev_cmp = 0;
  std::int16_t prev_pad = 0;
  std::uint32_t search_node = 0;
  std::uint32_t found_node = 0;
};

// One node in memory: a view of its image (owned by a node buffer of the cache, or by a
// test) with the header as fields, the node kind and the decoding cursor.
struct IndexNode {
  const IndexGeometry* geometry = nullptr;
  std::uint8_t* image = nullptr;  // offset 0 of the node; room for node_size + kEntrySlack
  std::uint32_t position = 0;
  NodeHeader header;
  std::size_t max_bytes = 0;
  std::size_t max_count = 0;
  std::uint8_t entry_layout = 0;
  NodeCursor cursor;
  std::uint8_t last_pad = 0;
  // Offsets of entries 1 .. entry_count at [1 .. entry_count], for searches that jump between
  // entries: set once the entries of the image were found well formed, null when not known.
  const std::uint16_t* entry_starts = nullptr;
  // The node cache's buffer whose view this is (node_cache.h); null for a node held apart.
  NodeBuffer* cache_buffer = nullptr;
  // Last, so that the fields every search reads share the first cache lines.
  std::array<std::uint8_t, 4 + kMaxKeyLength> expanded{};  // pointer, then the full key

  std::uint8_t* entries() const { return image + kNodeHeaderSize; }
  bool has_pointer() const { return (entry_layout & 1) != 0; }
  // Size of an uncompressed entry.
  std::size_t entry_size() const { return geometry->key_length + (has_pointer() ? 4 : 0); }
};

// Byte-wise unsigned comparison over length bytes: 0 when equal, else +k or -k where k is
// the 1-based position of the first differing byte and the sign is that of a's byte minus b's.
std::int16_t compare_keys(const std::uint8_t* a, const std::uint8_t* b, std::size_t length);

// Sets leaf flag, max bytes, max count and entry layout from the index parameters.
void set_node_kind(IndexNode& node, bool leaf);
// Makes the node empty (links 0, counts 0, the index's member number) of the given kind.
void clear_node(IndexNode& node, bool leaf);
// Whether the header read from the image leaves every entry inside the node's entries area.
bool node_counts_are_sound(const IndexNode& node);
// Whether the entries of a compressed node decode: each inside bytes_used, lead plus pad
// count within the compressible part, the first without a lead count, the last ending at
// bytes_used. Never raises an error; leaves the cursor cleared. With starts (room for
// entry_count + 1), the offsets of the entries go to starts[1 .. entry_count] on the way.
bool entries_are_well_formed(IndexNode& node, std::uint16_t* starts = nullptr);

// Clears the cursor, as a node freshly read has it: searches that continue from the cursor
// then start from the first entry.
void rewind_cursor(IndexNode& node);
// Moves the cursor to slot (1 .. entry_count + 1) and returns the full key of that entry:
// in the image for an uncompressed node, in the expanded entry for a compressed one.
const std::uint8_t* entry_key(IndexNode& node, int slot);
// Offsets of entries 1 .. count of a compressed node, into offsets[1 .. count].
void entry_offsets(const IndexNode& node, int count, std::uint16_t* offsets);
// Moves the cursor to slot, whose entry starts at offset, and rebuilds its key (entries that
// stand on their own only).
void decode_entry_at(IndexNode& node, int slot, std::size_t offset);

// The record position (leaf) or child position (non-leaf) of the slot; moves the cursor.
std::uint32_t entry_pointer(IndexNode& node, int slot);
// The same for the entry whose key entry_key has just returned, while the cursor is on it.
std::uint32_t key_pointer(const IndexNode& node, const std::uint8_t* key);
// The pointer of the slot of a layout-1 or layout-3 node; moves the cursor.
std::uint32_t child_pointer(IndexNode& node, int slot);
// Overwrites the pointer of the entry at the cursor (and of the expanded entry).
void set_cursor_pointer(IndexNode& node, std::uint32_t pointer);
std::uint8_t* high_key(const IndexNode& node);

// Inserts one entry at the cursor as the registers of the last node search describe it; the
// entry following the new one is re-encoded against it. The entry count is not changed.
void insert_entry(IndexNode& node, const SearchRegisters& registers, const std::uint8_t* key, std::uint32_t pointer);
// Removes the entry at the cursor, re-encoding its successor, and lowers the entry count;
// the cursor then designates the successor in its place.
void remove_entry(IndexNode& node);

// Offset from the entries area just past entry slot (cursor moved there).
std::size_t entry_end(IndexNode& node, int slot);

}  // namespace molbawin
