#include "varrec_free_space.h"

#include <array>

#include "errors.h"
#include "file_io.h"
#include "key_ops.h"
#include "node_io.h"
#include "platform/kernel/byte_order.h"
#include "record_locks.h"

namespace molbawin {
namespace {

using platform::load_be32;
using platform::store_be32;

std::int16_t lock_block(const FileControlBlock& file, std::uint32_t position) {
  return lock_record_request(file.file_number, MOLBA_LOCK_WRITE, position);
}

// Frees this instance's lock on the block; the error code of the operation is kept.
void unlock_block(const FileControlBlock& file, std::uint32_t position) {
  const std::int16_t kept = current().error_code;
  lock_record_request(file.file_number, MOLBA_LOCK_FREE, position);
  set_error(kept);
}

// Frees the block's write lock if this instance holds it; error_code and sysiocod are left
// alone either way.
void free_own_lock(const FileControlBlock& file, std::uint32_t position) {
  if (holds_write_lock(file, position)) unlock_block(file, position);
}

bool still_listed(FileControlBlock& file, const FreeSpaceKey& key) {
  return search_index(file, key.data(), DescentMode::equal, nullptr) == key_position(key);
}

// Takes the locked, still listed block of `key` out of the free-space index.
std::uint32_t take_listed_block(FileControlBlock& file, const FreeSpaceKey& key, std::uint32_t needed) {
  const std::uint32_t position = key_position(key);
  BlockHeader block;
  std::int16_t error = read_block_header(file, position, block);
  // The block may lie beyond the end this program last read (validate_block reads again).
  if (error == MOLBA_OK && (!block.is_free() || block.total != key_total(key) || block.total < needed ||
                            validate_block(file, position, block) != MOLBA_OK))
    error = set_error(MOLBA_ERR_REUSED_NOT_DELETED);
  if (error == MOLBA_OK && delete_key(file, key.data(), position, 1) != MOLBA_OK)
    error = set_error(MOLBA_ERR_FREE_SPACE_UPDATE);
  if (error != MOLBA_OK) {
    unlock_block(file, position);
    return 0;
  }
  return position;
}

// Merges the block that follows into `block` when it is free, listed and can be locked;
// `merged` becomes its position then, else stays 0.
std::int16_t merge_following(FileControlBlock& file, std::uint32_t position, BlockHeader& block,
                             std::uint32_t& merged) {
  const std::uint64_t following = std::uint64_t{position} + block.total;
  if (following > UINT32_MAX) return MOLBA_OK;
  const auto next = static_cast<std::uint32_t>(following);
  BlockHeader next_block;
  if (read_block_header(file, next, next_block) != MOLBA_OK || next_block.mark != kMarkDeleted) return clear_error();
  // Room this client was handed and has not written yet is its own, not free space.
  if (holds_write_lock(file, next) || lock_block(file, next) != MOLBA_OK) return clear_error();
  // Under the lock the header and the listing are those of a block nobody else is claiming.
  if (read_block_header(file, next, next_block) == MOLBA_OK && next_block.mark == kMarkDeleted &&
      std::uint64_t{block.total} + next_block.total <= UINT32_MAX) {
    const FreeSpaceKey key = free_space_key(file.header.superid, next_block.total, next);
    if (still_listed(file, key)) {
      if (delete_key(file, key.data(), next, 1) != MOLBA_OK) {
        set_error(MOLBA_ERR_FREE_SPACE_UPDATE);
      } else {
        block.total += next_block.total;
        merged = next;
      }
    }
  }
  const std::int16_t error = current().error_code;
  unlock_block(file, next);
  return error;
}

// The header of a block merged into the one before it starts no block any more: once the
// larger block's header covers it, it becomes the fill of unwritten room, so that a stale
// position, or a reader that meets it, finds no block there. Until then (a writer stopped
// in between) it lies inside a free block that walks of the chain step over.
std::int16_t erase_merged_header(FileControlBlock& file, std::uint32_t merged) {
  std::array<std::uint8_t, kBlockHeaderSize> fill{};
  fill.fill(0xFF);
  return write_at(&file, merged, fill.data(), kBlockHeaderSize);
}

}  // namespace

bool holds_write_lock(const FileControlBlock& file, std::uint32_t position) {
  const std::int16_t kept = current().error_code;
  const bool held = check_record_lock(file.file_number, kKindWrite, position) == MOLBA_OK;
  set_error(kept);
  return held;
}

std::int16_t check_free_space_index(const FileControlBlock& file) {
  const IndexGeometry g = index_geometry(file);
  if (!geometry_is_sound(g) || g.key_length != kFreeSpaceKeyLength || file.current_key() == nullptr)
    return set_error(MOLBA_ERR_KEY_TOO_LARGE);
  return MOLBA_OK;
}

FreeSpaceKey free_space_key(std::uint32_t superid, std::uint32_t total, std::uint32_t position) {
  FreeSpaceKey key{};
  store_be32(key.data(), superid);
  store_be32(key.data() + 4, total);
  store_be32(key.data() + 8, position);
  return key;
}

std::uint32_t key_superid(const FreeSpaceKey& key) { return load_be32(key.data()); }
std::uint32_t key_total(const FreeSpaceKey& key) { return load_be32(key.data() + 4); }
std::uint32_t key_position(const FreeSpaceKey& key) { return load_be32(key.data() + 8); }

std::uint32_t claim_free_block(FileControlBlock& file, std::uint32_t needed) {
  if (check_free_space_index(file) != MOLBA_OK) return 0;
  const std::uint32_t id = file.header.superid;
  FreeSpaceKey found{};
  FreeSpaceKey target = free_space_key(id, needed, 0);
  std::uint32_t candidate = search_index(file, target.data(), DescentMode::greater_equal, found.data());
  while (candidate != 0 && key_superid(found) == id) {
    if (lock_block(file, candidate) == MOLBA_OK) {
      if (still_listed(file, found)) return take_listed_block(file, found, needed);
      if (current().error_code != MOLBA_OK) {
        unlock_block(file, candidate);
        return 0;
      }
      unlock_block(file, candidate);
    }
    clear_error();
    target = found;
    candidate = search_index(file, target.data(), DescentMode::greater, found.data());
  }
  return 0;
}

std::int16_t list_free_block(FileControlBlock& file, std::uint32_t position, std::uint32_t total) {
  const FreeSpaceKey key = free_space_key(file.header.superid, total, position);
  return insert_key(file, key.data(), position, 0);
}

std::int16_t give_back_block(FileControlBlock& file, std::uint32_t position, BlockHeader block) {
  if (const std::int16_t error = check_free_space_index(file)) return error;
  std::uint32_t merged = 0;
  if (const std::int16_t error = merge_following(file, position, block, merged)) return error;
  const std::uint16_t mark = file.header.superkind == 2 ? kMarkMemberDeleted : kMarkDeleted;
  if (const std::int16_t error = write_block_header(file, position, mark, block.total, 0)) return error;
  if (merged != 0) {
    if (const std::int16_t error = erase_merged_header(file, merged)) return error;
  }
  free_own_lock(file, position);
  clear_error();
  return list_free_block(file, position, block.total);
}

}  // namespace molbawin
