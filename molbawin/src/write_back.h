// Write-back of an index open exclusively, on the client's request (LOCHLDFIL), as for a
// bulk build: its nodes and header are held in the node cache and the control block and
// written when the cache evicts a node, at LOCFLSFIL and at close, not after every change;
// the file then holds the bytes writing through would have left. Its extensions are
// committed with it at close rather than one by one. A writer killed meanwhile leaves what
// was written up to then, which need not be a sound index: a client asks for write-back
// where the file is discarded when its writer dies (the compiler builds in a temporary
// directory and renames it). Without the request every change is written through, so a
// writer killed after a change leaves it in the file.
//
// An instance unregistered, or a process that exits normally, with files still holding
// their writes writes them back first, as closing the files would have (a killed process
// leaves what an interrupted build leaves).
//
// LOCFLSFIL makes a file's writes durable: it writes what the file holds back and then has
// the platform commit its bytes (fdatasync), so a client can say "saved" only after it.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "instance.h"

namespace molbawin {

// LOCHLDFIL: the exclusively open, writable index holds its writes back from now until it is
// closed. MOLBA_ERR_WRONG_FILE_TYPE for a data file and for a file other programs may open.
std::int16_t hold_writes(std::int16_t file_number);
// Writes the modified nodes of the file and its members, then the header bytes they hold.
std::int16_t write_back_file(FileControlBlock& file);
// At close: writes back and commits a write-back file (whose extensions are not committed
// one by one), which then writes through. MOLBA_OK or the error; the file stays write-back
// after an error.
std::int16_t end_write_back(FileControlBlock& file);
// Ends the write-back of every file of the instance that holds its writes for this process
// (not for the parent of a forked child), with the instance current meanwhile. MOLBA_OK or
// the first error; the files stay open.
std::int16_t end_write_back_of_instance(IsamInstance& instance);
// LOCFLSFIL: writes back, then commits the file. MOLBA_OK, the write's error, or
// MOLBA_ERR_COMMIT with sysiocod.
std::int16_t flush_file(std::int16_t file_number);

}  // namespace molbawin
