// The structural half of key insertion: putting an entry into a locked node and splitting
// it when it overflows, up to a new root; and taking new nodes from the end of the file.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "node_io.h"

namespace molbawin {

// create_root's answer when a first leaf was asked for but another program created the
// root meanwhile.
inline constexpr std::int16_t kRootExists = -1;

// Inserts (key, pointer) into the locked node whose last search placed its cursor for key,
// splitting it with the rule when it overflows and passing separators up the path recorded
// in the instance; a node without a recorded parent is the root only while the header says
// so. Every lock taken is released, on success and on failure; 0, -3 (a freed node met on
// the way up) or the error. split tells whether the node overflowed; if not, node holds the
// image written.
std::int16_t insert_into_node(FileControlBlock& index, const IndexGeometry& geometry, HeldNode& node,
                              const std::uint8_t* key, std::uint32_t pointer, std::uint16_t rule, bool& split);

// Whether the node, holding entry_count entries with the one just inserted, stays within
// its limits without a split.
bool fits_in_node(const IndexNode& node, int entry_count);

// Creates the root: a first leaf holding (key, left) when right is 0, else a non-leaf root
// holding (key, left) and (all 0xFF, right). The header lock is released at the end, also
// after a failure (for a new root the caller holds it; for a first leaf it is taken here).
// 0, kRootExists, or the error.
std::int16_t create_root(FileControlBlock& index, const IndexGeometry& geometry, std::uint32_t left,
                         std::uint32_t right, const std::uint8_t* key);

}  // namespace molbawin
