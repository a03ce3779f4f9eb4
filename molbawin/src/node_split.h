// Splitting an overfull node in memory: where to cut, and moving the upper entries into the
// new right node. The caller allocates the right node, links it and writes both.
#pragma once

#include <cstdint>

#include "node.h"

namespace molbawin {

// The last slot t that stays in the left node when it holds n entries (n - 1 recorded in the
// header while the new entry is pending). Rule 0 halves, 1 keeps 6/7 (ascending arrival),
// other rules keep 1/7 (descending arrival); with leading compression t follows the bytes
// entries really take. Both halves are kept within the node's byte limit.
int choose_split_slot(IndexNode& node, int n, int rule);

// Moves entries t + 1 .. n of left into the empty node right (of the same kind), the first
// of them stored without leading compression, and copies the full key of entry t, the new
// high key of the left node, into separator. Sets both entry counts and clears both cursors.
void move_upper_entries(IndexNode& left, IndexNode& right, int t, int n, std::uint8_t* separator);

}  // namespace molbawin
