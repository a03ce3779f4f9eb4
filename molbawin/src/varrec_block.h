// Blocks of a variable-length data file. Everything after the header area is a chain of
// blocks, each starting with a 10-byte header (little-endian); a record position (recbyt)
// is the position of its block header, the record's data follows the header.
//
//   offset width field
//        0 u16   mark    0xFAFA active record, 0xFDFD free space, 0xFCFC free space of a
//                        composite member, 0xFBBF a free-space index node (the node
//                        starts after the header), 0xFEFE the resource anchor
//        2 u32   total   bytes of the whole block, header included
//        6 u32   used    bytes of record data; 0 in free space
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "record_space.h"

namespace molbawin {

inline constexpr std::uint16_t kMarkMemberDeleted = 0xFCFC;
inline constexpr std::uint16_t kMarkFreeSpaceNode = 0xFBBF;
inline constexpr std::uint16_t kMarkAnchor = 0xFEFE;

struct BlockHeader {
  std::uint16_t mark = 0;
  std::uint32_t total = 0;
  std::uint32_t used = 0;

  bool is_active() const { return mark == kMarkActive; }
  bool is_free() const { return mark == kMarkDeleted || mark == kMarkMemberDeleted; }
};

bool is_valid_mark(std::uint16_t mark);

// 0 when the file is a variable-length data file the record operations serve, else 48.
// Composite files (superkind other than 0), whose member storage this library does not
// keep, are refused as well.
std::int16_t check_variable_kind(const FileControlBlock& file);

// Reads the block header at position: MOLBA_ERR_ZERO_RECBYT for position 0, the read's error otherwise.
// Leaves the result in error_code.
std::int16_t read_block_header(FileControlBlock& file, std::uint32_t position, BlockHeader& block);

// The checks every validating operation makes of a block header read at position: a known
// mark, and lengths that describe a block inside the file's logical end (a shared file's
// header is read again before a block beyond the known end is refused). MOLBA_ERR_BAD_MARK otherwise.
std::int16_t validate_block(FileControlBlock& file, std::uint32_t position, const BlockHeader& block);
// read_block_header, then validate_block.
std::int16_t read_valid_block(FileControlBlock& file, std::uint32_t position, BlockHeader& block);

}  // namespace molbawin
