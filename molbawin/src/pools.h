// Memory classes of an instance: fixed-size elements served from chunks (one plain block
// each, many elements) kept in a ring per class, plus size-remembering blocks served from
// classes 2 to 9 and the plain allocator under it all. Elements and blocks come back
// zero-filled. Broken bookkeeping is an internal error, never an ordinary one.
//
// Element payloads are aligned to 8 bytes, so control blocks and node buffers can be
// constructed in them; block_get memory is aligned to 4 bytes and meant for byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace molbawin {

struct IsamInstance;
struct PoolChunk;

inline constexpr int kMemoryClasses = 22;
enum MemoryClass : int {
  kClassSmallestBlock = 2,  // blocks of 1..16 bytes; each class up to 9 doubles the range
  kClassLargestBlock = 9,   // blocks of 1025..2048 bytes
  kClassLockEntry = 11,
  kClassNodeBuffer = 15,
  kClassControlBlock = 17,
  kClassNodeData = 20,
  kClassDataBuffer = 21,
};
inline constexpr std::uint32_t kLargestPooledBlock = 2048;
inline constexpr std::uint32_t kLargestBlock = 16u * 1024 * 1024;

struct PoolDescriptor {
  PoolChunk* current = nullptr;
  std::uint32_t total = 0;
  std::uint32_t free = 0;
  std::uint16_t chunks = 0;
  std::uint16_t chunks_with_free = 0;
};

struct PoolClassSize {
  std::uint16_t element_size = 0;
  std::uint32_t per_chunk = 0;
};

// Plain blocks: zero-filled, freed with plain_free (null is ignored).
void* plain_alloc(std::size_t bytes);
void plain_free(void* block);

// Fills the class table of an initialising instance from its buffer_count, data_buffers,
// node_size and pool_chunk_bytes.
void setup_memory_classes(IsamInstance& instance);
// A zero-filled payload of the class, or null with error_code MOLBA_ERR_POOL_MEMORY.
void* pool_get(IsamInstance& instance, int memory_class);
void pool_put(IsamInstance& instance, void* element, int memory_class);
// Frees every chunk of every class (the instance's pooled memory is then gone).
void release_pools(IsamInstance& instance);

// A zero-filled block of n bytes (1 .. 16 MiB) that remembers its size; null for 0 or
// when no memory is left (error_code MOLBA_ERR_POOL_MEMORY).
void* block_get(IsamInstance& instance, std::uint32_t n);
void block_put(IsamInstance& instance, void* block);
template <class T>
void block_clear(IsamInstance& instance, T*& block) {
  block_put(instance, block);
  block = nullptr;
}

}  // namespace molbawin
