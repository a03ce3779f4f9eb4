// Growing a file: new nodes and records go at the logical end (numrec + 1); the physical
// file runs ahead of it in steps of extsize, pre-filled with 0xFF and made durable once per
// step. The header is not written here: the caller writes it under its header lock.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// Takes `bytes` at the logical end of the file (of the host, for a member). With an
// alignment the space starts on a multiple of it, the gap before it covered by a
// deleted-record header. Returns the position of the new space, or 0 with error_code
// MOLBA_ERR_NO_MORE_RECORDS (the 32-bit end would wrap), MOLBA_ERR_COMMIT (commit failed) or the error of the gap's write.
std::uint32_t extend_file(FileControlBlock& file, std::uint32_t bytes, std::uint32_t alignment);

// Writes `count` 0xFF bytes from `position` in pieces of the instance's fill area.
std::int16_t fill_with_ff(FileControlBlock& file, std::uint32_t position, std::uint32_t count);

}  // namespace molbawin
