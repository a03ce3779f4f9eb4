// New room at the logical end of a variable-length data file: the "new space" path of
// LOCNEWVREC, which resource enabling of a new variable-length file also takes.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

inline constexpr std::uint32_t kBlockHeaderSize = 10;
inline constexpr std::uint16_t kMarkActive = 0xFAFA;
inline constexpr std::uint16_t kMarkDeleted = 0xFDFD;

// Under the header lock: re-reads the header, steps serialcount (44 when it wraps to 0),
// takes `needed` bytes through extend_file (39 when the file cannot grow), writes the block
// header (0xFAFA, needed, used 0), locks the new block for writing through the lock table,
// writes the file's header and releases the header lock. Returns the block's position, or
// 0 with error_code set and every lock it took released.
std::uint32_t take_new_record_space(FileControlBlock& file, std::uint32_t needed);

// Writes a 10-byte block header at position.
std::int16_t write_block_header(FileControlBlock& file, std::uint32_t position, std::uint16_t mark, std::uint32_t total,
                                std::uint32_t used);

}  // namespace molbawin
