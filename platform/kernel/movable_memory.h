// Movable global memory: blocks addressed by opaque handles, reachable through a pointer
// only while locked. Blocks start zero-filled. A handle that was freed or never issued is
// refused by every call; handles are not reused, so a stale one cannot reach a newer block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class MovableHandle : std::uint32_t {};
inline constexpr MovableHandle kNoMemory{0};

// Larger requests fail as if memory had run out.
inline constexpr std::size_t kMovableSizeLimit = std::size_t{256} << 20;

// A new zero-filled block of `size` bytes (0 is allowed), or kNoMemory when memory is out.
MovableHandle allocate_movable(std::size_t size);
// The block's address, counting one more lock; nullptr for an unknown handle.
void* lock_movable(MovableHandle handle);
// Counts one lock less; false for an unknown handle or a block that is not locked.
bool unlock_movable(MovableHandle handle);
// Frees the block; false (and nothing freed) for an unknown handle or a locked block, whose
// address somebody still holds.
bool free_movable(MovableHandle handle);
// The size the block was allocated with; 0 for an unknown handle.
std::size_t movable_size(MovableHandle handle);
// How many locks the block holds; 0 for an unknown handle.
int movable_lock_count(MovableHandle handle);

// For tests: the next `count` allocations fail as if memory had run out (0 turns it off).
void fail_next_movable_allocations(int count);

}  // namespace platform
