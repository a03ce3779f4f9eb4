// Operating-system files of control blocks, and virtual closing: non-permanent files that
// hold a handle sit in the instance's open-file ring (least recently opened first); when
// virtual_limit of them hold handles, or the process runs out of handles, the least
// recently opened one gives its handle back ('v') and gets it again on its next transfer.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// Opens the block's name: read-only with mode bit 0x0008, deny-none sharing with 0x0001 or
// 0x0008, otherwise read-write and exclusive. The handle, or -1 with sysiocod set.
platform::FileHandle os_open(FileControlBlock& file, std::uint16_t mode);
// Creates the block's name (fails when it exists). The handle, or -1 with sysiocod set.
platform::FileHandle os_create(FileControlBlock& file);
// Closes the block's handle (the platform's result); the block keeps no handle after it.
int os_close(FileControlBlock& file);
// Makes length and contents durable: MOLBA_OK or MOLBA_ERR_COMMIT.
std::int16_t commit_file(FileControlBlock& file);
// Removes a file: MOLBA_OK or MOLBA_ERR_DELETE with sysiocod.
std::int16_t os_remove(const char* name);
// Gives a virtually closed file its handle back: MOLBA_OK or MOLBA_ERR_REOPEN.
std::int16_t reopen_virtual(FileControlBlock& file);

// _VTCLOSE: 1 when a file was virtually closed, 0 otherwise.
int virtual_close();
// A file whose effective mode turned out permanent keeps its handle outside virtual_open.
void settle_handle_count(FileControlBlock& file);
// Puts a non-permanent block at the most recent end of the open-file ring.
void link_open_file(FileControlBlock& file);
void unlink_open_file(FileControlBlock& file);

}  // namespace molbawin
