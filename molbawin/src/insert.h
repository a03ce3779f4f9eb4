// Key insertion into a B-link tree (insert_key of key_ops.h is LOCADDKEY's body) and the
// parts that deletion shares: the descent to the leaf under lock coupling, moving right
// while holding locks, and keeping keycount. Nodes come only from the end of the file;
// a split writes the new right node, then the left one, fixes the right neighbour's left
// link and passes the separator up; a split of the root grows the tree by a level.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "node_io.h"

namespace molbawin {

// Outcome of finding the leaf for a key: MOLBA_OK with the leaf locked, read, and the search
// registers set for the key; kLeafRestart when a freed node sends the caller back to the
// root; otherwise the error (no lock is then held).
inline constexpr std::int16_t kLeafRestart = -3;

// Descends from root to the leaf for key (recording the non-leaf path in the instance
// when record_path), locks it, reads it and moves right to where key belongs.
// fatal_no_slot and fatal_zero_child are the internal errors for a corrupt non-leaf.
std::int16_t lock_leaf_for(FileControlBlock& index, const IndexGeometry& geometry, std::uint32_t root,
                           const std::uint8_t* key, bool record_path, int fatal_no_slot, int fatal_zero_child,
                           HeldNode& leaf, VisitBudget& budget);

// Given a locked node, moves right (locking the neighbour before releasing the node) to the
// node where key belongs: MOLBA_OK with that node locked and searched, kLeafRestart (-3, also
// left in error_code) at a freed node, or the error; no lock is held after a failure.
std::int16_t move_right(const std::uint8_t* key, HeldNode& node, VisitBudget& budget);

// Adds delta to keycount under the header lock, after a fresh read of a shared header.
std::int16_t adjust_key_count(FileControlBlock& index, int delta);

// The header image made current for an update: read again when other programs may
// have changed it; an exclusive file's image is the header.
std::int16_t refresh_index_header(FileControlBlock& index);

// Builds the key as stored: with duplicates the record position replaces its last 4
// bytes, most significant byte first.
void build_work_key(const FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                    std::uint8_t* work_key);

}  // namespace molbawin
