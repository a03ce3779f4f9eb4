// The free-space index of a variable-length data file: the file's own control block is an
// index (key length 12, duplicates) whose keys list the free blocks. A key is, most
// significant byte first so that byte order is numeric order:
//
//   offset width content
//        0 4     superid of the file (0 in ordinary files)
//        4 4     total length of the free block
//        8 4     position of the free block (the record-position suffix)
//
// so a greater-or-equal search for (id, needed, 0) finds the smallest block that is large
// enough, nearest the start of the file among equal lengths. A listed block is claimed by
// locking it and then deleting its key; a block whose key is no longer listed belongs to
// whoever deleted the key.
#pragma once

#include <array>
#include <cstdint>

#include "file_control_block.h"
#include "varrec_block.h"

namespace molbawin {

inline constexpr std::size_t kFreeSpaceKeyLength = 12;
using FreeSpaceKey = std::array<std::uint8_t, kFreeSpaceKeyLength>;

FreeSpaceKey free_space_key(std::uint32_t superid, std::uint32_t total, std::uint32_t position);
std::uint32_t key_superid(const FreeSpaceKey& key);
std::uint32_t key_total(const FreeSpaceKey& key);
std::uint32_t key_position(const FreeSpaceKey& key);

// Whether this instance holds the write lock on the block (room handed out to it by
// LOCNEWVREC and not yet freed). error_code is left as it was.
bool holds_write_lock(const FileControlBlock& file, std::uint32_t position);

// 0 when the header describes a free-space index of these keys whose nodes can be searched
// and split, else 20 (a damaged header is not followed into its nodes).
std::int16_t check_free_space_index(const FileControlBlock& file);

// Finds the smallest listed free block of at least `needed` bytes whose record lock can be
// had, and takes it out of the free-space index. Returns its position, locked for writing
// (its header unchanged: still marked free, its total length kept), or 0: with error_code
// 0 when no block qualifies, else MOLBA_ERR_REUSED_NOT_DELETED (the listed block is not marked free or is too
// short), MOLBA_ERR_FREE_SPACE_UPDATE (its key could not be deleted) or the error of a search.
std::uint32_t claim_free_block(FileControlBlock& file, std::uint32_t needed);

// Gives the block at position back: merges the free block that follows it (never the one
// before), writes the free mark, overwrites the merged block's old header with 0xFF bytes,
// frees this instance's record lock on it and lists it.
// `block` is its header as read. Returns MOLBA_OK or the error (MOLBA_ERR_FREE_SPACE_UPDATE when the following block's
// key could not be deleted, write and index errors).
std::int16_t give_back_block(FileControlBlock& file, std::uint32_t position, BlockHeader block);

// Lists a free block again (its header is left alone). Returns 0 or the insertion's error.
std::int16_t list_free_block(FileControlBlock& file, std::uint32_t position, std::uint32_t total);

}  // namespace molbawin
