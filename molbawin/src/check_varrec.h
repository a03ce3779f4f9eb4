// Integrity check of an open variable-length data file, the part of LOCCHKFIL that knows
// blocks: the chain of blocks from the end of the header area to numrec (marks, lengths,
// the chain ending exactly at numrec + 1), and that the free-space index lists the free
// blocks, each once, with its total length, and that keycount counts them. Room that this
// instance holds locked after LOCNEWVREC (listed nowhere until it is written) is not a
// fault. The nodes of the free-space index are checked as any index's nodes are; that is
// not done here.
//
// What a writer killed in the middle of an operation leaves is named in the report but is
// not damage: room taken at the end of the file whose block header was never written (still
// the 0xFF fill, skipped up to the next block), and a free block the free-space index does
// not list (taken off it by an allocation that never wrote the block, or marked free by a
// return that never listed it); both only lose space.
//
// The file is only read. Appends one line per problem or leftover found to report and
// returns MOLBA_OK or the error number of the first problem: MOLBA_ERR_BAD_MARK a block header that is not a
// block (bad mark or lengths, a chain that overruns numrec), MOLBA_ERR_REUSED_NOT_DELETED a listed block that is not
// free or not of the listed length, MOLBA_ERR_FREE_SPACE_UPDATE a free block listed twice, or a keycount that
// differs from the keys listed by more than an interrupted operation leaves; or the error
// of a failed read.
#pragma once

#include <cstdint>
#include <string>

namespace molbawin {

struct FileControlBlock;

std::int16_t check_variable_file(FileControlBlock& file, std::string& report);

}  // namespace molbawin
