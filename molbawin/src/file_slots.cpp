/*
 * Guards the way into a file slot and wipes what its previous file left in the block.
 */
#include "file_slots.h"

#include <cstring>

#include "errors.h"

namespace molbawin {

std::int16_t check_free_slot(std::int16_t file_number) {
  IsamInstance& instance = current();
  if (instance.file_slots == 0) return set_error(MOLBA_ERR_NOT_INITIALISED);
  if (file_number < 0 || file_number >= instance.file_slots) return set_error(MOLBA_ERR_FILE_NUMBER_RANGE);
  if (instance.slot(file_number)->status != kSlotFree) return set_error(MOLBA_ERR_IN_USE);
  return MOLBA_OK;
}

// The longest name accepted has kMaxFileName - 1 characters, which leaves room for the terminating
// zero.
bool name_fits(const char* name) { return std::strlen(name) < kMaxFileName; }

bool names_member(const char* name) { return std::strchr(name, current().member_separator) != nullptr; }

// Leaves status and handle as they are; those stay the caller's to set.
void reset_block(FileControlBlock& file) {
  file.mapping.release();
  file.header = FileHeader{};
  file.hdrwritepos = 0;
  file.index_work[0] = file.index_work[1] = 0;
  file.saved_offset104 = 0;
  file.current_node = 0;
  file.search_work = 0;
  file.search_work16[0] = file.search_work16[1] = 0;
  file.open_work = 0;
  file.open_work2 = 0;
  file.host = nullptr;
  file.current_slot = 0;
  file.work16 = 0;
  file.cache_header = HeaderImage{};
  // Counted on, not set back to 0, so the block's next file does not start with the number its
  // previous file had.
  ++file.node_generation;
  file.generation_confirmed = false;
  file.nodes_current_in_call = 0;
  file.write_back = false;
  file.write_back_process = 0;
  file.held_prefix = HeldHeaderWrite{};
  file.held_tail = HeldHeaderWrite{};
  file.change_depth = 0;
  file.node_written_since_header = false;
}

}  // namespace molbawin
