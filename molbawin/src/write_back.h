// Write-back of a newly created index. From LOCCREIDX until the file is closed, nothing but
// its creator has seen the file: an interrupted creation leaves a file that is incomplete
// whatever it holds, so its nodes and header need not reach the file after every key. They
// are held in the node cache and the control block and written when the cache evicts a node,
// at LOCFLSFIL and at close; the file then holds the bytes writing through would have left.
// Its extensions are committed with it at close rather than one by one.
// A file opened with LOCOPNFIL always writes through, so that a writer killed there leaves
// every change it reported done.
//
// LOCFLSFIL makes a file's writes durable: it writes what the file holds back and then has
// the platform commit its bytes (fdatasync), so a client can say "saved" only after it.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// Writes the modified nodes of the file and its members, then the header bytes they hold.
std::int16_t write_back_file(FileControlBlock& file);
// At close: writes back and commits a write-back file (whose extensions are not committed
// one by one), which then writes through. MOLBA_OK or the error; the file stays write-back
// after an error.
std::int16_t end_write_back(FileControlBlock& file);
// LOCFLSFIL: writes back, then commits the file. MOLBA_OK, the write's error, or
// MOLBA_ERR_COMMIT with sysiocod.
std::int16_t flush_file(std::int16_t file_number);

}  // namespace molbawin
