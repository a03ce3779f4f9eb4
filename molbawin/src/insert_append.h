// Ascending insertion without a descent. An insertion that appended its key at the end of a
// leaf of an exclusively open index, without a split, leaves a copy of that leaf here; the
// next insertion into the index whose key lies above the leaf's last key and not above its
// high key goes straight to the leaf's end. In a sound B-link tree every descent for such a
// key ends in that leaf, and the leaf's image in the node cache (on an exclusive file the
// image on disk) must still equal the copy, so the file changes exactly as along the descent.
// A key that would make the leaf split takes the full path, which records the path the
// separator climbs.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "node_io.h"

namespace molbawin {

// append_to_last_leaf's answer when the key does not go to the end of the remembered leaf.
inline constexpr std::int16_t kNotAppended = -4;

// Appends (key, recbyt) to the remembered leaf of the index and writes it: MOLBA_OK, the write
// error, or kNotAppended with nothing changed in the file. keycount is the caller's.
std::int16_t append_to_last_leaf(FileControlBlock& index, const IndexGeometry& geometry, const std::uint8_t* key,
                                 std::uint32_t recbyt);

// Keeps a copy of the leaf that an insertion has just written with its new key as the last
// entry; its cursor is on an entry before it, or cleared.
void remember_appended_leaf(HeldNode& leaf);

}  // namespace molbawin
