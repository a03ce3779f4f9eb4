// LOCCHKFIL: the integrity check of an open index or variable-length data file. It only
// reads. For the index (or a variable-length file's free-space index) it walks every level
// from its leftmost node along the right links and checks: nodes inside numrec, not freed,
// of the index's member, of the level's kind, entry counts against bytes_used, compressed
// entries decodable, keys strictly ascending within and across nodes, every leaf key at or
// below the leaf's high key, the last leaf's high key and the last non-leaf key all 0xFF,
// left links of leaves naming their left neighbour (0 in non-leaf nodes), children of each
// level in the order of the level below and their keys inside the parent entry's range, no
// node met twice, no record position 0, and keycount against the keys found. A
// variable-length file's blocks are then checked by check_variable_file.
//
// The first problem decides the result: MOLBA_ERR_KEY_TOO_LARGE index parameters that
// cannot describe nodes, MOLBA_ERR_BEYOND_INDEX_END a node beyond numrec,
// MOLBA_ERR_FOREIGN_NODE a node of another member, MOLBA_ERR_NODE_COUNTS counts that overrun
// the node, MOLBA_ERR_NODE_ENTRIES entries that do not decode, MOLBA_ERR_KEY_ORDER keys out of
// order or above a high key, MOLBA_ERR_TREE_SHAPE links or levels that do not fit together,
// MOLBA_ERR_CHILD_RANGE a child outside its parent entry's range, MOLBA_ERR_ZERO_KEY_POSITION
// a record position 0, MOLBA_ERR_KEY_NOT_FOUND a keycount that differs from the keys found,
// or a read error.
#pragma once

#include <cstdint>
#include <string>

#include "file_control_block.h"

namespace molbawin {

// Appends one line per problem to report; 0 or the number of the first problem.
std::int16_t check_index(FileControlBlock& index, std::string& report);

}  // namespace molbawin
