// The three key-length buffers of an open index or variable-length file (the last is the
// current key), from the instance's block classes.
#pragma once

#include "file_control_block.h"

namespace molbawin {

// MOLBA_OK, or MOLBA_ERR_USER_ALLOCATION when the memory is not there (no buffer is then held).
std::int16_t allocate_key_buffers(FileControlBlock& file);
void release_key_buffers(FileControlBlock& file);

}  // namespace molbawin
