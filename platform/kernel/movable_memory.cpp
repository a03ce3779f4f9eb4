/*
 * Keeps zero-filled heap blocks in one process-wide table, keyed by the number inside their
 * handle. A block is allocated, locked to get its address, unlocked as often as it was locked, and
 * only then freed. Every public call takes the registry's mutex for its whole length, but the
 * bytes themselves are used outside it.
 */
#include "platform/kernel/movable_memory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace platform {
namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
  int locks = 0;
};

struct Registry {
  std::mutex mutex;
  std::map<std::uint32_t, Block> blocks;
  std::uint32_t last_id = 0;
  int failures_to_inject = 0;

  // The caller must hold the mutex, and may use the returned pointer only until the block is
  // erased.
  Block* find(MovableHandle handle) {
    const auto it = blocks.find(static_cast<std::uint32_t>(handle));
    return it == blocks.end() ? nullptr : &it->second;
  }
  // The next id that is neither 0 nor live; after a wrap ids of long-lived blocks are skipped.
  std::uint32_t next_id() {
    do {
      // The counter wraps from 0xFFFFFFFF to 0, which is kNoMemory and so is passed over.
      ++last_id;
    } while (last_id == 0 || blocks.count(last_id) != 0);
    return last_id;
  }
};

Registry& registry() {
  // Never destroyed: blocks may be freed from static destructors.
  static auto* const instance = new Registry();
  return *instance;
}

}  // namespace

MovableHandle allocate_movable(std::size_t size) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  // Checked before the size, so an oversized request uses up an injected failure too.
  if (r.failures_to_inject > 0) {
    --r.failures_to_inject;
    return kNoMemory;
  }
  if (size > kMovableSizeLimit) return kNoMemory;
  Block block;
  // At least one byte, so that even an empty block has a distinct address when locked.
  block.bytes.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]());
  if (!block.bytes) return kNoMemory;
  // Keeps the size asked for: an empty block reports 0 although it holds one byte.
  block.size = size;
  const std::uint32_t id = r.next_id();
  r.blocks.emplace(id, std::move(block));
  return MovableHandle{id};
}

void* lock_movable(MovableHandle handle) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  Block* block = r.find(handle);
  if (block == nullptr) return nullptr;
  ++block->locks;
  // The address stays valid after the mutex is released because free_movable refuses a block with
  // locks.
  return block->bytes.get();
}

bool unlock_movable(MovableHandle handle) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  Block* block = r.find(handle);
  if (block == nullptr || block->locks == 0) return false;
  --block->locks;
  return true;
}

bool free_movable(MovableHandle handle) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  Block* block = r.find(handle);
  if (block == nullptr || block->locks > 0) return false;
  r.blocks.erase(static_cast<std::uint32_t>(handle));
  return true;
}

std::size_t movable_size(MovableHandle handle) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  const Block* block = r.find(handle);
  return block == nullptr ? 0 : block->size;
}

int movable_lock_count(MovableHandle handle) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  const Block* block = r.find(handle);
  return block == nullptr ? 0 : block->locks;
}

void fail_next_movable_allocations(int count) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex);
  // Replaces any remaining count rather than adding to it; a negative count becomes 0.
  r.failures_to_inject = count > 0 ? count : 0;
}

}  // namespace platform
