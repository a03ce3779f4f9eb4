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
// The first problem decides the result: 20 index parameters that cannot describe nodes,
// 519 a node beyond numrec, 69 a node of another member, 232 counts that overrun the node,
// 233 entries that do not decode, 207 keys out of order or above a high key, 214 links or
// levels that do not fit together, 218 a child outside its parent entry's range, 28 a
// record position 0, 4 a keycount that differs from the keys found, or a read error.
#pragma once

#include <cstdint>
#include <string>

#include "file_control_block.h"

namespace molbawin {

// Appends one line per problem to report; 0 or the number of the first problem.
std::int16_t check_index(FileControlBlock& index, std::string& report);

}  // namespace molbawin
