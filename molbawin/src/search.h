// Key search over a whole index (the descent of key_ops.h's search_index) and the
// operations that keep the index's current position: the searches LOCEQLKEY, LOCGTEKEY,
// LOCGTKEY, LOCLTEKEY and LOCLTKEY, the ends LOCFRSKEY and LOCLSTKEY, and the steps
// LOCNXTKEY and LOCPRVKEY, which find their place again through current_key when the
// current leaf has changed. All take no locks and tolerate concurrent splits: they move
// right past a node's high key and start again from the root at a freed node.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "key_ops.h"

namespace molbawin {

// LOCEQLKEY: the record position of the key equal to target, else 0. The current position
// becomes the place of the key even when it is absent.
std::uint32_t equal_key(FileControlBlock& index, const std::uint8_t* target);
// LOCGTEKEY, LOCGTKEY, LOCLTEKEY, LOCLTKEY: the key the mode selects into found_key and the
// current position; the position is kept when none qualifies.
std::uint32_t find_key(FileControlBlock& index, const std::uint8_t* target, DescentMode mode, std::uint8_t* found_key);
// LOCFRSKEY, LOCLSTKEY: the first or last key; the position is emptied when there is none.
std::uint32_t first_key(FileControlBlock& index, std::uint8_t* found_key);
std::uint32_t last_key(FileControlBlock& index, std::uint8_t* found_key);
// LOCNXTKEY, LOCPRVKEY: the key after or before the current one; at either end the
// position stays on the last or first key.
std::uint32_t next_key(FileControlBlock& index, std::uint8_t* found_key);
std::uint32_t previous_key(FileControlBlock& index, std::uint8_t* found_key);

}  // namespace molbawin
