// LOCCLSFIL and LOCDELFIL.
#include <string>

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "file_operations.h"
#include "file_slots.h"
#include "header_change.h"
#include "key_buffers.h"
#include "node_cache.h"
#include "os_file.h"
#include "pools.h"
#include "write_back.h"

namespace molbawin {

namespace {

constexpr std::uint8_t kUnreadMark = 0xFF;
constexpr std::uint16_t kRefusesAdditions = 6;

// The host and each member leave their slots; headers are written when the file carries a
// mark, so that the mark stays in the file. A failed write does not keep the slot: the
// error is reported and the close completes. The prefix (numrec, physend) of a shared file
// is what the other programs keep current on disk, so it is not written back.
std::int16_t release_blocks(FileControlBlock& file, std::uint8_t mark) {
  IsamInstance& instance = current();
  std::int16_t result = MOLBA_OK;
  const bool write = mark != 0 && !file.is_read_only();
  if (write && file.has_split_header() && !file.is_shared()) result = write_header_prefix(file);
  for (int i = 0; i <= file.header.nmembers; ++i) {
    FileControlBlock& block = *instance.slot(static_cast<std::int16_t>(file.file_number + i));
    release_key_buffers(block);
    const auto restore_offset104 = [&block](FileHeader& header) {
      if (block.saved_offset104 != 0) header.reserved104 = block.saved_offset104;
    };
    restore_offset104(block.header);
    if (write && result == MOLBA_OK) result = write_header_change(block, restore_offset104);
    if (block.status != kSlotMember) block.status = kSlotFree;
    block_clear(instance, block.collating_table);
    block_clear(instance, block.definition);
    block.work_block = nullptr;
    if (i > 0) block.host = nullptr;
  }
  return result;
}

}  // namespace

std::int16_t close_file(std::int16_t file_number) {
  IsamInstance& instance = current();
  if (instance.file_slots == 0) return set_error(MOLBA_ERR_NOT_INITIALISED);
  if (file_number < 0 || file_number >= instance.file_slots) return set_error(MOLBA_ERR_FILE_NUMBER_RANGE);
  clear_error();
  FileControlBlock& file = *instance.slot(file_number);
  if (file.status == kSlotFree) return set_error(MOLBA_ERR_NOT_ACTIVE);
  if (file.status == kSlotMember || file.is_member()) return set_error(MOLBA_ERR_MEMBER_INFO);
  if (file.status == kSlotVirtual) {
    if (const std::int16_t error = reopen_virtual(file); error != MOLBA_OK) return set_error(error);
  }
  if (const std::int16_t error = end_write_back(file); error != MOLBA_OK) return set_error(error);
  if (!file.is_fixed()) {
    const bool write_modified = file.header.openmark != 0 || (file.header.filmod & MOLBA_TRANSACTION1) != 0;
    const auto last = static_cast<std::int16_t>(file_number + file.header.nmembers);
    if (const std::int16_t error = release_file_nodes(file_number, last, write_modified); error != MOLBA_OK)
      return error;
  }
  const std::uint8_t mark = file.header.openmark == kUnreadMark ? 0 : file.header.openmark;
  std::int16_t result = release_blocks(file, mark);
  unlink_open_file(file);
  if (os_close(file) != 0 && result == MOLBA_OK) result = MOLBA_ERR_CLOSE;
  return set_error(result);
}

std::int16_t delete_file(std::int16_t file_number) {
  clear_error();
  FileControlBlock* file = resolve_file(file_number);
  if (file == nullptr) return current().error_code;
  if ((file->header.filmod & (MOLBA_SHARED | MOLBA_READONLY)) != 0 || file->header.superkind == kRefusesAdditions) {
    return set_error(MOLBA_ERR_DELETE_NOT_EXCLUSIVE);
  }
  const std::string name = file->name;
  if (const std::int16_t error = close_file(file_number); error != MOLBA_OK) return error;
  return set_error(os_remove(name.c_str()));
}

}  // namespace molbawin
