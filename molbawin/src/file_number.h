// Resolving a client's file number to its control block, and the writability test of key
// and record operations. Both leave their error in error_code.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// The open file of the number, or null with error_code MOLBA_ERR_NOT_INITIALISED,
// MOLBA_ERR_FILE_NUMBER_RANGE or MOLBA_ERR_NOT_ACTIVE (slot free). A slot only reserved for a member is an internal
// error (222).
FileControlBlock* resolve_file(std::int16_t file_number);

// Whether key and record operations may write the open file: MOLBA_OK, MOLBA_ERR_READ_ONLY
// or MOLBA_ERR_TRANSACTION (transaction mode, which this library does not support). Leaves it in error_code
// when nonzero.
std::int16_t check_writable(const FileControlBlock& file);

}  // namespace molbawin
