/*
 * Turns a file number into its control block and tells whether that file may be written, refusing
 * with an error code when either fails.
 */
#include "file_number.h"

#include "errors.h"

namespace molbawin {

FileControlBlock* resolve_file(std::int16_t file_number) {
  IsamInstance& instance = current();
  // Tested before the range, because with no slots every number would be reported as out of range
  // instead.
  if (instance.file_slots == 0) {
    set_error(MOLBA_ERR_NOT_INITIALISED);
    return nullptr;
  }
  if (file_number < 0 || file_number >= instance.file_slots) {
    set_error(MOLBA_ERR_FILE_NUMBER_RANGE);
    return nullptr;
  }
  FileControlBlock* file = instance.slot(file_number);
  switch (file->status) {
    case kSlotOpen:
    case kSlotVirtual:
    case kSlotTreatedOpen:
      return file;
    case kSlotMember:
      internal_error(222);
    default:
      set_error(MOLBA_ERR_NOT_ACTIVE);
      return nullptr;
  }
}

std::int16_t check_writable(const FileControlBlock& file) {
  if (file.is_read_only()) return set_error(MOLBA_ERR_READ_ONLY);
  if ((file.header.filmod & MOLBA_TRANSACTION1) != 0) return set_error(MOLBA_ERR_TRANSACTION);
  return MOLBA_OK;
}

}  // namespace molbawin
