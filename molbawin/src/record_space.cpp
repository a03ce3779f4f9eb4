#include "record_space.h"

#include "errors.h"
#include "extend_file.h"
#include "file_io.h"
#include "locks.h"
#include "record_locks.h"

namespace molbawin {

std::int16_t write_block_header(FileControlBlock& file, std::uint32_t position, std::uint16_t mark, std::uint32_t total,
                                std::uint32_t used) {
  std::uint8_t header[kBlockHeaderSize];
  store_le16(header, mark);
  store_le32(header + 2, total);
  store_le32(header + 6, used);
  return write_at(&file, position, header, kBlockHeaderSize);
}

namespace {

// Steps the serial counter, takes the space, writes its block header and locks it; the
// header lock is held. The block header is written before the file's header, which is what
// shows other programs the longer file: none of them meets the block without its header.
// Space whose header cannot be written is given back to the image unseen.
std::uint32_t claim_space(FileControlBlock& file, std::uint32_t needed) {
  if (const std::int16_t error = read_header(file); error != MOLBA_OK) return 0;
  if (++file.header.serialcount == 0) {
    set_error(MOLBA_ERR_SERIAL_OVERFLOW);
    return 0;
  }
  const std::uint32_t old_numrec = file.header.numrec;
  const std::uint32_t old_physend = file.header.physend;
  const std::uint32_t position = extend_file(file, needed, 0);
  if (position == 0) {
    if (current().error_code == MOLBA_OK) set_error(MOLBA_ERR_NO_MORE_RECORDS);
    return 0;
  }
  if (write_block_header(file, position, kMarkActive, needed, 0) != MOLBA_OK) {
    file.header.numrec = old_numrec;
    file.header.physend = old_physend;
    return 0;
  }
  if (lock_record_request(file.file_number, MOLBA_LOCK_WRITE, position) != MOLBA_OK) return 0;
  if (write_header_prefix(file) != MOLBA_OK || write_header(file) != MOLBA_OK) {
    const std::int16_t error = current().error_code;
    lock_record_request(file.file_number, MOLBA_LOCK_FREE, position);
    set_error(error);
    return 0;
  }
  return position;
}

}  // namespace

std::uint32_t take_new_record_space(FileControlBlock& file, std::uint32_t needed) {
  if (lock_header(file) != MOLBA_OK) return 0;
  const std::uint32_t position = claim_space(file, needed);
  const std::int16_t error = current().error_code;
  unlock_header(file);
  set_error(error);
  return position;
}

}  // namespace molbawin
