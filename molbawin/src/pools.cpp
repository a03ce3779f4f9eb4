/*
 * Serves fixed-size elements from chunks and builds blocks of varying length on top of them. A
 * hidden pointer in front of each element leads back to its chunk, so a release needs no search. A
 * chunk hands out its untouched elements first and then those on its free list. The counts in the
 * chunk and in the class descriptor must change together, as they decide when a chunk is
 * allocated, looked for or freed. setup_memory_classes has to run before the first pool_get, which
 * takes element sizes and chunk capacities from its table.
 */
#include "pools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "instance.h"
#include "node_cache.h"
#include "record_locks.h"

namespace molbawin {

// A chunk: this header, then `capacity` elements, each a pointer back to the chunk and the
// payload. Payloads are 8-byte aligned, so the stride rounds the element size up.
struct PoolChunk {
  // The ring is circular: a lone chunk points at itself in both directions, so neither link is
  // null while the chunk is in use.
  PoolChunk* next = nullptr;
  PoolChunk* prev = nullptr;
  PoolDescriptor* owner = nullptr;
  // Released payloads, chained through their own first bytes; the list is last in, first out.
  std::uint8_t* free_head = nullptr;
  std::uint8_t* next_unused = nullptr;
  std::uint16_t never_used = 0;
  std::uint16_t capacity = 0;
  // Counts the never-used elements as well as those on the free list, so it starts out equal to
  // capacity.
  std::uint16_t free_count = 0;
};

namespace {

constexpr std::size_t kElementLink = sizeof(PoolChunk*);
constexpr std::size_t kChunkHeader = (sizeof(PoolChunk) + 7) / 8 * 8;
constexpr std::uint32_t kNodeChunkBytes = 64000;

constexpr std::size_t round_up(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

// With 8-byte pointers, an element of 12 bytes takes 8 + 16 = 24 bytes in the chunk.
std::size_t stride_of(std::uint16_t element_size) { return kElementLink + round_up(element_size, 8); }

PoolChunk*& chunk_of(void* payload) {
  return *reinterpret_cast<PoolChunk**>(static_cast<std::uint8_t*>(payload) - kElementLink);
}

std::uint8_t*& free_link(void* payload) { return *static_cast<std::uint8_t**>(payload); }

PoolChunk* new_chunk(IsamInstance& instance, int memory_class) {
  const PoolClassSize& size = instance.pool_classes[memory_class];
  // The chunk's counters are 16 bits wide, which sets the upper limit; the lower one makes sure
  // that a new chunk has an element to give.
  const std::uint16_t capacity = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(size.per_chunk, 1, 0xFFFF));
  void* block = plain_alloc(kChunkHeader + capacity * stride_of(size.element_size));
  if (block == nullptr) return nullptr;
  PoolDescriptor& pool = instance.pools[memory_class];
  auto* chunk = new (block) PoolChunk;
  chunk->owner = &pool;
  chunk->next_unused = static_cast<std::uint8_t*>(block) + kChunkHeader;
  chunk->never_used = chunk->capacity = chunk->free_count = capacity;
  if (pool.current == nullptr) {
    chunk->next = chunk->prev = chunk;
  } else {
    chunk->prev = pool.current;
    chunk->next = pool.current->next;
    pool.current->next->prev = chunk;
    pool.current->next = chunk;
  }
  pool.current = chunk;
  pool.total += capacity;
  pool.free += capacity;
  ++pool.chunks;
  ++pool.chunks_with_free;
  return chunk;
}

// Makes a chunk with a free element current; null when no memory is left.
PoolChunk* chunk_with_room(IsamInstance& instance, int memory_class) {
  PoolDescriptor& pool = instance.pools[memory_class];
  if (pool.current != nullptr && pool.current->free_count > 0) return pool.current;
  // A new chunk is made only when the whole class has nothing free. Beyond this line some chunk in
  // the ring must have room, so finding none means the counts are broken.
  if (pool.free == 0) return new_chunk(instance, memory_class);
  for (PoolChunk* chunk = pool.current->prev; chunk != pool.current; chunk = chunk->prev) {
    if (chunk->free_count > 0) return pool.current = chunk;
  }
  internal_error(7494);
}

// Takes the caller's length without the 4-byte size field, for which the class sizes leave room.
// For n = 100 the range grows 16, 32, 64, 128, which gives class 5 with its elements of 132 bytes.
int block_class(std::uint32_t n) {
  int memory_class = kClassSmallestBlock;
  for (std::uint32_t range = 16; range < n; range *= 2) ++memory_class;
  return memory_class;
}

}  // namespace

// A request for 0 bytes still asks for one, since calloc may answer null for an empty size and
// callers take null as lack of memory.
void* plain_alloc(std::size_t bytes) { return std::calloc(1, std::max<std::size_t>(bytes, 1)); }

void plain_free(void* block) { std::free(block); }

void setup_memory_classes(IsamInstance& instance) {
  static constexpr std::uint16_t kSizes[20] = {32, 32, 20, 36, 68, 132, 260, 516, 1028, 2052,
                                               8,  12, 32, 32, 32, 348, 44,  500, 24,   32};
  for (int c = 0; c < 20; ++c) instance.pool_classes[c].element_size = kSizes[c];
  // The table sizes are lower bounds: a class that holds a structure grows to the structure's real
  // size, rounded up to a multiple of 4.
  auto at_least = [](std::uint16_t given, std::size_t needed) {
    return static_cast<std::uint16_t>(round_up(std::max<std::size_t>(given, needed), 4));
  };
  instance.pool_classes[kClassNodeBuffer].element_size = at_least(348, sizeof(NodeBuffer));
  instance.pool_classes[kClassControlBlock].element_size = at_least(500, sizeof(FileControlBlock));
  instance.pool_classes[kClassLockEntry].element_size = at_least(12, sizeof(LockEntry));
  // A node data area holds the node prefix room, the node and one more entry than fits.
  const std::size_t node_data =
      round_up(instance.node_size + std::max<std::size_t>(259, kNodePrefixRoom + kEntrySlack), 4);
  instance.pool_classes[kClassNodeData].element_size = static_cast<std::uint16_t>(node_data);
  instance.pool_classes[kClassDataBuffer].element_size = static_cast<std::uint16_t>(round_up(instance.node_size, 4));
  for (int c = 0; c < 20; ++c) {
    instance.pool_classes[c].per_chunk =
        std::max<std::uint32_t>(4, instance.pool_chunk_bytes / instance.pool_classes[c].element_size);
  }
  const std::uint32_t buffered =
      instance.buffer_count * static_cast<std::uint32_t>(node_data) + instance.data_buffers * instance.node_size;
  // Each full 65536 bytes of buffers raises the multiplier by one, up to 4. For 150000 bytes it is
  // 1 + 2 = 3, so 9 elements per chunk.
  const std::uint32_t multiplier = std::min<std::uint32_t>(4, 1 + buffered / 65536);
  for (int c : {kClassNodeData, kClassDataBuffer}) {
    PoolClassSize& size = instance.pool_classes[c];
    size.per_chunk = 3 * multiplier;
    // Keeps the elements of a chunk within kNodeChunkBytes where more than one fits: 9 elements of
    // 8192 bytes would need 73728, so the count drops to 64000 / 8192 = 7.
    if (size.per_chunk * size.element_size > kNodeChunkBytes) {
      size.per_chunk = std::max<std::uint32_t>(1, kNodeChunkBytes / size.element_size);
    }
  }
}

void* pool_get(IsamInstance& instance, int memory_class) {
  PoolChunk* chunk = chunk_with_room(instance, memory_class);
  if (chunk == nullptr) {
    instance.error_code = MOLBA_ERR_POOL_MEMORY;
    return nullptr;
  }
  PoolDescriptor& pool = instance.pools[memory_class];
  const std::uint16_t element_size = instance.pool_classes[memory_class].element_size;
  void* payload;
  // Never-used elements are still zero from the chunk's allocation and only need their back
  // pointer, which then stays in place for the life of the chunk.
  if (chunk->never_used > 0) {
    std::uint8_t* element = chunk->next_unused;
    *reinterpret_cast<PoolChunk**>(element) = chunk;
    chunk->next_unused += stride_of(element_size);
    --chunk->never_used;
    payload = element + kElementLink;
  } else {
    if (chunk->free_head == nullptr) internal_error(7479);
    payload = chunk->free_head;
    chunk->free_head = free_link(payload);
    // Wipes the free link along with the old contents, so it must come after the link has been
    // read into free_head.
    std::memset(payload, 0, round_up(element_size, 8));
  }
  if (--chunk->free_count == 0) --pool.chunks_with_free;
  if (pool.free == 0) internal_error(7492);
  --pool.free;
  return payload;
}

void pool_put(IsamInstance& instance, void* element, int memory_class) {
  PoolDescriptor& pool = instance.pools[memory_class];
  PoolChunk* chunk = chunk_of(element);
  // An element given back under a class other than its own is caught here, before it can enter the
  // free list.
  if (chunk == nullptr || chunk->owner != &pool) internal_error(7495);
  free_link(element) = chunk->free_head;
  chunk->free_head = static_cast<std::uint8_t*>(element);
  ++pool.free;
  if (chunk->free_count++ == 0) {
    ++pool.chunks_with_free;
    return;
  }
  // A wholly free chunk is kept while it is the only one in its class with free elements.
  // Otherwise a get and put repeated at the edge of a full class would allocate and free a chunk
  // each time.
  if (chunk->free_count < chunk->capacity || pool.chunks_with_free < 2) return;
  if (chunk->next == chunk) internal_error(7480);
  chunk->prev->next = chunk->next;
  chunk->next->prev = chunk->prev;
  // Must happen before the chunk is freed; its predecessor is another chunk, as a lone one was
  // ruled out above.
  if (pool.current == chunk) pool.current = chunk->prev;
  --pool.chunks;
  --pool.chunks_with_free;
  if (pool.free < chunk->capacity) internal_error(7493);
  pool.free -= chunk->capacity;
  pool.total -= chunk->capacity;
  plain_free(chunk);
}

// Runs no destructors for objects built in the elements. Blocks longer than kLargestPooledBlock
// belong to no chunk, so they are not freed here and need their own block_put.
void release_pools(IsamInstance& instance) {
  for (PoolDescriptor& pool : instance.pools) {
    PoolChunk* chunk = pool.current;
    if (chunk != nullptr) {
      // Opens the ring just before the starting chunk, so the walk ends at null instead of coming
      // back to freed memory.
      chunk->prev->next = nullptr;
      while (chunk != nullptr) {
        PoolChunk* next = chunk->next;
        plain_free(chunk);
        chunk = next;
      }
    }
    pool = PoolDescriptor{};
  }
}

void* block_get(IsamInstance& instance, std::uint32_t n) {
  if (n == 0) return nullptr;
  if (n > kLargestBlock) internal_error(7490);
  std::uint8_t* block = n > kLargestPooledBlock ? static_cast<std::uint8_t*>(plain_alloc(n + 4))
                                                : static_cast<std::uint8_t*>(pool_get(instance, block_class(n)));
  if (block == nullptr) {
    instance.error_code = MOLBA_ERR_POOL_MEMORY;
    return nullptr;
  }
  // block_put works out from this length whether the block was pooled and in which class, so the
  // four bytes before the returned pointer must not be overwritten.
  store_le32(block, n);
  return block + 4;
}

void block_put(IsamInstance& instance, void* block) {
  if (block == nullptr) return;
  std::uint8_t* start = static_cast<std::uint8_t*>(block) - 4;
  const std::uint32_t n = load_le32(start);
  if (n == 0) internal_error(7497);
  if (n > kLargestBlock) internal_error(7491);
  if (n > kLargestPooledBlock) {
    plain_free(start);
  } else {
    pool_put(instance, start, block_class(n));
  }
}

}  // namespace molbawin
