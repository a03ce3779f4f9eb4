// LOCENARES: enabling a file's resources by giving it its anchor record.
//
// Anchor record (little-endian), 31 bytes at its position P:
//   0 u16 0xFEFE   2 u32 total length T   6 u32 9   10 u32 superid   14 u32 P   18 u32 P
//   22 9 bytes zero
#include "errors.h"
#include "extend_file.h"
#include "file_io.h"
#include "file_number.h"
#include "file_operations.h"
#include "locks.h"
#include "record_locks.h"
#include "record_space.h"

namespace molbawin {

namespace {

constexpr std::uint16_t kAnchorMark = 0xFEFE;
constexpr std::uint32_t kAnchorLength = 31;
constexpr std::uint32_t kAnchorContent = 21;
constexpr std::uint32_t kAnchorFields = 22;
constexpr std::uint32_t kAnchorCount = 9;

std::uint32_t rounded_up(std::uint32_t value, std::uint32_t unit) { return (value + unit - 1) / unit * unit; }

// Space at the logical end of a fixed-length or index file, locked as a record; the new
// numrec and physend are written under the header lock. 0 with error_code on failure.
std::uint32_t take_end_space(FileControlBlock& file, std::uint32_t total) {
  if (lock_header(file) != MOLBA_OK) return 0;
  std::uint32_t position = 0;
  if (read_header(file) == MOLBA_OK) position = extend_file(file, total, 0);
  if (position != 0 && lock_record_request(file.file_number, MOLBA_LOCK_WRITE, position) != MOLBA_OK) position = 0;
  if (position != 0) {
    const std::int16_t error = file.is_fixed() ? write_header(file) : write_header_prefix(file);
    if (error != MOLBA_OK) {
      lock_record_request(file.file_number, MOLBA_LOCK_FREE, position);
      position = 0;
    }
  }
  const std::int16_t error = current().error_code;
  unlock_header(file);
  set_error(position == 0 && error == MOLBA_OK ? MOLBA_ERR_NO_MORE_RECORDS : error);
  return position;
}

std::int16_t record_anchor_position(FileControlBlock& file, std::uint32_t position) {
  if (const std::int16_t error = lock_header(file); error != MOLBA_OK) return error;
  std::int16_t error = read_header(file);
  if (error == MOLBA_OK) {
    file.header.reshead = position;
    error = write_header(file);
    if (error == MOLBA_OK && file.has_split_header()) error = write_header_prefix(file);
  }
  unlock_header(file);
  return set_error(error);
}

std::int16_t write_anchor(FileControlBlock& file, std::uint32_t position, std::uint32_t total) {
  std::uint8_t anchor[kAnchorLength] = {};
  store_le16(anchor, kAnchorMark);
  store_le32(anchor + 2, total);
  store_le32(anchor + 6, kAnchorCount);
  store_le32(anchor + 10, file.header.superid);
  store_le32(anchor + 14, position);
  store_le32(anchor + 18, position);
  if (const std::int16_t error = write_at(&file, position, anchor, kAnchorFields); error != MOLBA_OK) return error;
  return write_at(&file, position + kAnchorFields, anchor + kAnchorFields, kAnchorLength - kAnchorFields);
}

}  // namespace

std::int16_t enable_resources(std::int16_t file_number) {
  clear_error();
  FileControlBlock* found = resolve_file(file_number);
  if (found == nullptr) return current().error_code;
  FileControlBlock& file = *found;
  if (file.header.reshead != 0) return set_error(MOLBA_ERR_RESOURCES_ENABLED);
  if (file.uses_locks()) return set_error(MOLBA_ERR_RESOURCES_NOT_EXCLUSIVE);
  std::uint32_t total = 0;
  std::uint32_t position = 0;
  if (file.is_variable()) {
    total = kAnchorContent + kBlockHeaderSize;
    position = take_new_record_space(file, total);
  } else {
    total = rounded_up(kAnchorLength, file.is_fixed() ? file.header.reclen : file.header.nodesize);
    position = take_end_space(file, total);
  }
  if (position == 0) return current().error_code;
  // The anchor is on disk before the header names it: a failed write leaves the resources
  // not enabled, and enabling them can be tried again.
  std::int16_t error = write_anchor(file, position, total);
  if (error == MOLBA_OK) error = record_anchor_position(file, position);
  lock_record_request(file.file_number, MOLBA_LOCK_FREE, position);
  return set_error(error);
}

}  // namespace molbawin
