// Positioned transfers and header I/O of open files. A member's transfers go through the
// file that holds it; a virtually closed file gets its handle back first. A transfer moves
// all its bytes or fails: MOLBA_ERR_SEEK, MOLBA_ERR_READ (also at end of file), MOLBA_ERR_WRITE, each with the
// platform's number in sysiocod; a complete transfer sets sysiocod to 0. Every call counts
// in the instance's read/write counters and leaves its result in error_code. Reads of a
// shared or read-only file go through its view (platform/kernel/file_mapping.h), with the
// results a transfer gives.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// length 0 means the file's reclen; a negative length is MOLBA_ERR_NEGATIVE_LENGTH; a null block
// MOLBA_ERR_NULL_FCB.
std::int16_t read_at(FileControlBlock* file, std::uint32_t position, void* buffer, std::int32_t length);
std::int16_t write_at(FileControlBlock* file, std::uint32_t position, const void* data, std::int32_t length);

// Header writes of a write-back file (write_back.h) are held in the block until
// write_held_header (which a read of the header makes first) writes them.
//
// Reads the 128 bytes at hdrpos into the header image. The block keeps its hdrpos (where
// the header was read) and, for a member, its open mode.
std::int16_t read_header(FileControlBlock& file);
// Writes the first 12 bytes (physend, reserved, numrec) at hdrpos.
std::int16_t write_header_prefix(FileControlBlock& file);
// Counts updcount up, then writes the tail from offset 12 at hdrwritepos (index and
// variable-length files) or all 128 bytes at hdrpos (fixed-length data files).
std::int16_t write_header(FileControlBlock& file);
// Writes the header bytes the block holds back, the prefix first.
std::int16_t write_held_header(FileControlBlock& file);

}  // namespace molbawin
