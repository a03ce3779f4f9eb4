// Search inside one index node: where a target key is, or would be inserted, and whether the
// search has to continue in the right neighbour (the node was split) or from the root (the
// node was freed). The search registers describe the insertion point for insert_entry.
#pragma once

#include <cstdint>

#include "node.h"

namespace molbawin {

// E: the key equal to the target; S: the first key not smaller than the target, across
// leaves; L: the slot where the key is or would be inserted.
enum class NodeSearchMode { equal, successor, locate };

inline constexpr int kGoRight = -1;
inline constexpr int kNotHere = -2;
inline constexpr int kNodeFreed = -3;

// Returns a slot >= 1, or kGoRight, kNotHere or kNodeFreed. Leaves the node's cursor on the
// last slot compared and sets search_slot, search_cmp, prev_cmp and prev_pad.
int search_in_node(IndexNode& node, SearchRegisters& registers, const std::uint8_t* target, NodeSearchMode mode);

}  // namespace molbawin
