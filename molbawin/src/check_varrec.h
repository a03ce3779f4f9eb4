// Integrity check of an open variable-length data file, the part of LOCCHKFIL that knows
// blocks: the chain of blocks from the end of the header area to numrec (marks, lengths,
// the chain ending exactly at numrec + 1), and that the free-space index lists exactly the
// free blocks, each once, with its total length, and that keycount counts them. Room that
// this instance holds locked after LOCNEWVREC (listed nowhere until it is written) is not a
// fault. The nodes of the free-space index are checked as any index's nodes are; that is
// not done here.
//
// The file is only read. Appends one line per problem found to report and returns 0 or the
// error number of the first problem: 123 a block header that is not a block (bad mark or
// lengths, a chain that overruns numrec), 147 a listed block that is not free or not of
// the listed length, 146 a free block not listed, listed twice, or a keycount that differs
// from the keys listed; or the error of a failed read.
#pragma once

#include <cstdint>
#include <string>

namespace molbawin {

struct FileControlBlock;

std::int16_t check_variable_file(FileControlBlock& file, std::string& report);

}  // namespace molbawin
