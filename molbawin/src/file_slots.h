// Checks shared by the operations that put a file into a slot, and the clearing of a
// block's run-time state when a file enters or leaves it.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// MOLBA_OK, or MOLBA_ERR_NOT_INITIALISED, MOLBA_ERR_FILE_NUMBER_RANGE, MOLBA_ERR_IN_USE.
std::int16_t check_free_slot(std::int16_t file_number);
// Names are stored whole or not at all: a cut name would be another file.
bool name_fits(const char* name);
bool names_member(const char* name);
// Forgets the previous file of the block: header, positions, links, work fields.
void reset_block(FileControlBlock& file);

}  // namespace molbawin
