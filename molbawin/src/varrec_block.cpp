/*
 * Decodes block headers and decides whether they can describe a real block. Reading and validating
 * are separate steps so that a caller can look at the mark in between; read_valid_block runs both.
 * Validation trusts the header in memory first and refreshes it from the file only when a block
 * seems to pass the end.
 */
#include "varrec_block.h"

#include <array>

#include "errors.h"
#include "file_io.h"

namespace molbawin {

namespace {

// Whether position + total stays inside the logical end (numrec + 1) without wrapping.
bool block_fits(const FileControlBlock& file, std::uint32_t position, std::uint32_t total) {
  // Summed in 64 bits so that large values cannot wrap. With numrec 999, a block at 900 with total
  // 100 ends at 1000 and fits; total 101 does not.
  const std::uint64_t end = std::uint64_t{position} + total;
  return end <= std::uint64_t{file.header.numrec} + 1;
}

}  // namespace

bool is_valid_mark(std::uint16_t mark) {
  switch (mark) {
    case kMarkActive:
    case kMarkDeleted:
    case kMarkMemberDeleted:
    case kMarkFreeSpaceNode:
    case kMarkAnchor:
      return true;
    default:
      return false;
  }
}

std::int16_t check_variable_kind(const FileControlBlock& file) {
  if (!file.is_variable() || file.header.superkind != 0) return set_error(MOLBA_ERR_WRONG_FILE_TYPE);
  return MOLBA_OK;
}

std::int16_t read_block_header(FileControlBlock& file, std::uint32_t position, BlockHeader& block) {
  if (position == 0) return set_error(MOLBA_ERR_ZERO_RECBYT);
  std::array<std::uint8_t, kBlockHeaderSize> bytes{};
  if (const std::int16_t error = read_at(&file, position, bytes.data(), kBlockHeaderSize)) return error;
  block.mark = load_le16(bytes.data());
  block.total = load_le32(bytes.data() + 2);
  block.used = load_le32(bytes.data() + 6);
  return MOLBA_OK;
}

std::int16_t validate_block(FileControlBlock& file, std::uint32_t position, const BlockHeader& block) {
  // The minimum length is tested before the subtraction, which would otherwise wrap and accept
  // nearly any used length.
  if (!is_valid_mark(block.mark) || block.total < kBlockHeaderSize || block.used > block.total - kBlockHeaderSize)
    return set_error(MOLBA_ERR_BAD_MARK);
  if (!block_fits(file, position, block.total)) {
    // Another program may have grown a shared file since this one last read its header.
    if (!file.uses_locks()) return set_error(MOLBA_ERR_BAD_MARK);
    // Updates file.header in place, so the second block_fits call compares against the fresh
    // numrec.
    if (const std::int16_t error = read_header(file)) return error;
    if (!block_fits(file, position, block.total)) return set_error(MOLBA_ERR_BAD_MARK);
  }
  return MOLBA_OK;
}

std::int16_t read_valid_block(FileControlBlock& file, std::uint32_t position, BlockHeader& block) {
  if (const std::int16_t error = read_block_header(file, position, block)) return error;
  return validate_block(file, position, block);
}

}  // namespace molbawin
