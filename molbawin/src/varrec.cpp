/*
 * Hands out, writes, reads, measures and returns blocks holding variable-length records, each
 * addressed by the position of its block header. Operations that change the file enter through
 * writable_file, and outcomes travel in the current instance's error_code, so a returned 0 must be
 * read together with it. New room may come from the free-space index, otherwise from fresh space.
 * Writing can cut a long block in two; the cut-off part then goes through give_back_block, the
 * same path a returned record takes.
 */
#include "varrec.h"

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "locks.h"
#include "record_locks.h"
#include "record_space.h"
#include "varrec_block.h"
#include "varrec_free_space.h"

namespace molbawin {
namespace {

// A split-off remainder must be worth a record of the minimum length and more than this.
constexpr std::uint32_t kSmallestRemainder = 64;

// The open variable-length file of the number, ready to be changed; null with error_code.
FileControlBlock* writable_file(std::int16_t datno) {
  clear_error();
  FileControlBlock* file = resolve_file(datno);
  if (file == nullptr || check_writable(*file) != MOLBA_OK || check_variable_kind(*file) != MOLBA_OK) return nullptr;
  return file;
}

bool checks_record_locks(const FileControlBlock& file) {
  return (file.header.filmod & MOLBA_CHECKLOCK) != 0 && file.uses_locks();
}

// Tests for the lock without taking it, so the caller must already hold it. When the file does not
// check record locks, the answer is MOLBA_OK.
std::int16_t require_write_lock(const FileControlBlock& file, std::uint32_t position) {
  if (!checks_record_locks(file)) return MOLBA_OK;
  return check_record_lock(file.file_number, kKindWrite, position);
}

// Counts one more record room handed out, under the header lock after a fresh read.
std::int16_t step_serial_count(FileControlBlock& file) {
  if (const std::int16_t error = lock_header(file)) return error;
  std::int16_t error = read_header(file);
  if (error == MOLBA_OK) {
    // A count of UINT32_MAX wraps to 0 here. It is put back to the maximum and nothing is written,
    // so the stored count never restarts.
    if (++file.header.serialcount == 0) {
      file.header.serialcount = UINT32_MAX;
      error = set_error(MOLBA_ERR_SERIAL_OVERFLOW);
    } else if ((error = write_header_prefix(file)) == MOLBA_OK) {
      error = write_header(file);
    }
  }
  // Runs after a failed read or write too, so the header lock is not left held. An earlier error
  // wins over one from unlocking.
  const std::int16_t unlocked = unlock_header(file);
  return set_error(error != MOLBA_OK ? error : unlocked);
}

}  // namespace

std::uint32_t new_variable_record(std::int16_t datno, std::uint32_t varlen) {
  FileControlBlock* file = writable_file(datno);
  if (file == nullptr) return 0;
  if (varlen > UINT32_MAX - kBlockHeaderSize) {
    set_error(MOLBA_ERR_RECORD_TOO_LONG);
    return 0;
  }
  const std::uint32_t needed = varlen + kBlockHeaderSize;
  if (file->header.keycount > 0 || file->is_shared()) {
    const std::uint32_t reused = claim_free_block(*file, needed);
    // A 0 from claim_free_block means either no suitable block or a failure; only the first may go
    // on to new space.
    if (current().error_code != MOLBA_OK) return 0;
    if (reused != 0) {
      if (step_serial_count(*file) == MOLBA_OK) return reused;
      // The block is listed again rather than lost; the serial counter's error stays.
      const std::int16_t error = current().error_code;
      BlockHeader block;
      // Lists the block's own total rather than needed, because a claimed block can be longer than
      // what was asked for.
      if (read_block_header(*file, reused, block) == MOLBA_OK) list_free_block(*file, reused, block.total);
      lock_record_request(file->file_number, MOLBA_LOCK_FREE, reused);
      set_error(error);
      return 0;
    }
  }
  return take_new_record_space(*file, needed);
}

std::int16_t write_variable_record(std::int16_t datno, std::uint32_t recbyt, const void* record, std::uint32_t varlen) {
  FileControlBlock* file = writable_file(datno);
  if (file == nullptr) return current().error_code;
  if (recbyt == 0) return set_error(MOLBA_ERR_ZERO_RECBYT);
  if (record == nullptr) return set_error(MOLBA_ERR_NULL_POINTER);
  BlockHeader block;
  if (const std::int16_t error = read_valid_block(*file, recbyt, block)) return error;
  // Index nodes and the resource anchor are the file's own structure, never a record's room.
  if (block.mark == kMarkFreeSpaceNode || block.mark == kMarkAnchor) return set_error(MOLBA_ERR_BAD_MARK);
  // Validation guarantees total covers the header, so this cannot wrap; passing it keeps rest from
  // wrapping below.
  if (varlen > block.total - kBlockHeaderSize) return set_error(MOLBA_ERR_CANNOT_FIT);
  if (const std::int16_t error = require_write_lock(*file, recbyt)) return error;

  std::uint32_t rest = block.total - varlen - kBlockHeaderSize;
  // With reclen 20, a 200-byte block and varlen 50, rest is 140, above both 30 and 64: the record
  // keeps 60 bytes and the remainder starts at recbyt + 60. With varlen 130, rest is 60, so the
  // block stays whole at 200.
  const bool split = rest > std::uint32_t{file->header.reclen} + kBlockHeaderSize && rest > kSmallestRemainder &&
                     file->header.superkind != 2;
  if (!split) rest = 0;
  const std::uint32_t total = block.total - rest;
  if (const std::int16_t error = write_block_header(*file, recbyt, kMarkActive, total, varlen)) return error;
  if (varlen > 0) {
    if (const std::int16_t error = write_at(file, recbyt + kBlockHeaderSize, record, static_cast<std::int32_t>(varlen)))
      return error;
  }
  if (rest == 0) return MOLBA_OK;

  const std::uint32_t remainder = recbyt + total;
  if (checks_record_locks(*file)) {
    if (const std::int16_t error = lock_record_request(file->file_number, MOLBA_LOCK_WRITE, remainder)) return error;
  }
  if (const std::int16_t error = write_block_header(*file, remainder, kMarkDeleted, rest, 0)) return error;
  return set_error(give_back_block(*file, remainder, BlockHeader{kMarkDeleted, rest, 0}));
}

std::int16_t read_variable_record(std::int16_t datno, std::uint32_t recbyt, void* buffer, std::uint32_t bufsiz) {
  clear_error();
  FileControlBlock* file = resolve_file(datno);
  if (file == nullptr) return current().error_code;
  if (recbyt == 0) return set_error(MOLBA_ERR_ZERO_RECORD);
  if (buffer == nullptr) return set_error(MOLBA_ERR_NULL_POINTER);
  if (const std::int16_t error = check_variable_kind(*file)) return error;
  BlockHeader block;
  if (const std::int16_t error = read_valid_block(*file, recbyt, block)) return error;
  if (block.used > bufsiz) return set_error(MOLBA_ERR_BUFFER_TOO_SMALL);
  // Free blocks carry used 0 and so end here; the mark test below catches inactive blocks that
  // still claim data.
  if (block.used == 0) return set_error(MOLBA_ERR_INTERFERENCE);
  if (!block.is_active()) return set_error(MOLBA_ERR_RECORD_NOT_ACTIVE);
  return read_at(file, recbyt + kBlockHeaderSize, buffer, static_cast<std::int32_t>(block.used));
}

std::uint32_t variable_record_length(std::int16_t datno, std::uint32_t recbyt) {
  clear_error();
  FileControlBlock* file = resolve_file(datno);
  if (file == nullptr || check_variable_kind(*file) != MOLBA_OK) return 0;
  if (recbyt == 0) {
    set_error(MOLBA_ERR_ZERO_RECORD);
    return 0;
  }
  BlockHeader block;
  if (read_block_header(*file, recbyt, block) != MOLBA_OK) return 0;
  // Tested before validation, so an unknown mark is reported as not active rather than as a bad
  // mark.
  if (!block.is_active()) {
    set_error(MOLBA_ERR_RECORD_NOT_ACTIVE);
    return 0;
  }
  if (validate_block(*file, recbyt, block) != MOLBA_OK) return 0;
  return block.used;
}

std::int16_t return_variable_record(std::int16_t datno, std::uint32_t recbyt) {
  FileControlBlock* file = writable_file(datno);
  if (file == nullptr) return current().error_code;
  BlockHeader block;
  if (const std::int16_t error = read_valid_block(*file, recbyt, block)) return error;
  // Room claimed from the index but not yet written still has its free mark, so it is refused here
  // as well.
  if (!block.is_active()) return set_error(MOLBA_ERR_DELETE_TWICE);
  if (const std::int16_t error = require_write_lock(*file, recbyt)) return error;
  return set_error(give_back_block(*file, recbyt, block));
}

}  // namespace molbawin
