// Initialising an instance (LOCINTREEX): file slots, control blocks, node buffers, hash
// buckets, the fill area and the memory classes they come from.
#include <cstring>
#include <new>

#include "errors.h"
#include "instance.h"
#include "node_cache.h"
#include "pools.h"

namespace molbawin {

namespace {

constexpr std::int16_t kLargestNodeSectors = 511;  // node sizes must fit the 16-bit nodesize
constexpr std::uint16_t kFillSizes[] = {2048, 1024, 512};
const char kDefaultName[] = "mbREG_DEF_ID";

// Builds the control blocks in file-number order, chained from fcb_list. With file_count 0 one
// block is still made, because a non-null fcb_list is what marks the instance as initialised; that
// block gets no table entry. After a failure the blocks made so far stay chained for
// release_instance_resources.
bool allocate_control_blocks(IsamInstance& instance, std::int16_t file_count) {
  instance.fcb_table =
      static_cast<FileControlBlock**>(plain_alloc(sizeof(FileControlBlock*) * (file_count > 0 ? file_count : 1)));
  if (instance.fcb_table == nullptr) return false;
  FileControlBlock** tail = &instance.fcb_list;
  for (std::int16_t number = 0; number < (file_count > 0 ? file_count : 1); ++number) {
    void* element = pool_get(instance, kClassControlBlock);
    if (element == nullptr) return false;
    auto* block = new (element) FileControlBlock;
    block->file_number = number;
    // The owner pointer leads from a link met in the open-files ring back to its block.
    block->ring.owner = block;
    *tail = block;
    tail = &block->next;
    if (number < file_count) instance.fcb_table[number] = block;
  }
  return true;
}

bool allocate_node_buffers(IsamInstance& instance, std::int16_t buffer_count) {
  NodeBuffer** tail = &instance.buffer_list;
  for (std::int16_t i = 0; i < (buffer_count > 0 ? buffer_count : 1); ++i) {
    void* element = pool_get(instance, kClassNodeBuffer);
    if (element == nullptr) return false;
    auto* buffer = new (element) NodeBuffer;
    buffer->lru.owner = buffer;
    buffer->hash.owner = buffer;
    *tail = buffer;
    // The buffer is chained before its data area is requested, so a failure below still leaves it
    // on the list.
    tail = &buffer->next;
    buffer->data = static_cast<std::uint8_t*>(pool_get(instance, kClassNodeData));
    if (buffer->data == nullptr) return false;
    buffer->node.image = buffer->image();
    buffer->node.cache_buffer = buffer;
  }
  return true;
}

// One bucket per four buffers, rounded up: 10 buffers give 13 / 4 = 3 buckets, and 1 buffer gives
// 1. The LRU sentinels must be ready before finish_initialisation links buffers into them.
bool allocate_buckets(IsamInstance& instance) {
  instance.hash_buckets = static_cast<std::int16_t>((instance.buffer_count + 3) / 4);
  ring_init(instance.node_lru);
  ring_init(instance.data_lru);
  instance.node_bucket_table = static_cast<RingLink*>(plain_alloc(sizeof(RingLink) * instance.hash_buckets));
  if (instance.node_bucket_table == nullptr) return false;
  for (int b = 0; b < instance.hash_buckets; ++b) ring_init(instance.node_bucket_table[b]);
  return true;
}

// Tries the sizes from largest to smallest and settles for the first one obtained; fill_size
// records which, so users of the area must go by it. Fails only when even 512 bytes are refused.
bool allocate_fill_area(IsamInstance& instance) {
  for (std::uint16_t size : kFillSizes) {
    instance.fill_area = static_cast<std::uint8_t*>(plain_alloc(size));
    if (instance.fill_area != nullptr) {
      instance.fill_size = size;
      std::memset(instance.fill_area, 0xFF, size);
      return true;
    }
  }
  return false;
}

void finish_initialisation(IsamInstance& instance) {
  // Ends as the base-2 logarithm of the node size, rounded down: 1 sector (128 bytes) gives 7, 4
  // sectors (512 bytes) give 9, and 3 sectors give 8.
  instance.hash_shift = 7;
  for (std::int16_t sectors = instance.node_sectors; sectors > 1; sectors /= 2) ++instance.hash_shift;
  instance.virtual_open = 0;
  for (NodeBuffer* buffer = instance.buffer_list; buffer != nullptr; buffer = buffer->next) {
    buffer->status = kBufferClean;
    buffer->file_number = -1;
    buffer->position = 0;
    // Inserting before the sentinel appends, so the first buffer of buffer_list is also the first
    // to be reused.
    ring_insert_before(instance.node_lru, buffer->lru);
  }
  for (FileControlBlock* block = instance.fcb_list; block != nullptr; block = block->next) block->status = kSlotFree;
}

std::int16_t build_instance(IsamInstance& instance, std::int16_t buffer_count, std::int16_t file_count,
                            std::int16_t node_sectors) {
  instance.header_version = kHeaderVersion;
  // Must come before the sizes are changed: they describe the buffers and tables already in use,
  // and ring_init would drop the open files from their ring.
  if (instance.has_control_blocks()) return MOLBA_ERR_ALREADY_INITIALISED;
  ring_init(instance.open_files);
  instance.node_size = static_cast<std::uint32_t>(node_sectors) * 128u;
  instance.buffer_count = buffer_count;
  instance.data_buffers = 0;  // data records are never buffered
  instance.node_sectors = node_sectors;
  instance.file_slots = file_count;
  // Names of up to 255 need nodes of 8 sectors or more (8 * 128 = 1024); 7 sectors give 896 bytes
  // and the limit of 128.
  instance.max_name = instance.node_size >= 1024 ? 255 : 128;
  instance.member_separator = '!';
  std::strcpy(instance.default_extensions[0], ".dat");
  std::strcpy(instance.default_extensions[1], ".idx");
  instance.pool_chunk_bytes = kPoolChunkBytes;
  // The hash needs a bucket, and node sizes must fit the header's 16 bits.
  if (node_sectors < 1 || node_sectors > kLargestNodeSectors || file_count < 0 || buffer_count < 1) {
    // Takes back the count stored above, since no file table was allocated to go with it.
    instance.file_slots = 0;
    return MOLBA_ERR_INTREE_PARAMETERS;
  }
  // The pools must be described before the first pool_get in the allocations below.
  setup_memory_classes(instance);
  if (!allocate_control_blocks(instance, file_count) || !allocate_node_buffers(instance, buffer_count) ||
      !allocate_buckets(instance) || !allocate_fill_area(instance)) {
    // Any of the four steps may have failed, so this has to cope with tables and lists that are
    // only partly built.
    release_instance_resources(instance);
    return MOLBA_ERR_INTREE_SPACE;
  }
  finish_initialisation(instance);
  return MOLBA_OK;
}

}  // namespace

// Closes files without writing back what they hold; unregister_instance does that beforehand. The
// blocks live in pool memory, so mappings and handles must be dealt with before release_pools.
void release_instance_resources(IsamInstance& instance) {
  for (FileControlBlock* block = instance.fcb_list; block != nullptr; block = block->next) {
    block->mapping.release();
    if (block->handle != platform::kNoFile) platform::files().close(block->handle);
  }
  plain_free(instance.fcb_table);
  plain_free(instance.node_bucket_table);
  plain_free(instance.fill_area);
  release_pools(instance);
  instance.fcb_table = nullptr;
  // With this list empty, has_control_blocks() is false again and the instance can be initialised
  // anew.
  instance.fcb_list = nullptr;
  instance.buffer_list = nullptr;
  instance.node_bucket_table = nullptr;
  instance.fill_area = nullptr;
  instance.fill_size = 0;
  instance.lock_table = {};
  instance.held_locks.clear();
  instance.file_slots = 0;
  instance.buffer_count = 0;
  instance.hash_buckets = 0;
  // The sentinels still point at links inside the freed pools, so they are made empty rings again.
  ring_init(instance.open_files);
  ring_init(instance.node_lru);
  plain_free(instance.keyset_table);
  instance.keyset_table = nullptr;
}

std::int16_t initialise_instance(std::int16_t buffer_count, std::int16_t file_count, std::int16_t node_sectors,
                                 std::int16_t /*data_buffers*/, std::int16_t profile) {
  if (current_instance() == nullptr) {
    if (std::int16_t code = register_instance(kDefaultName); code != MOLBA_OK) return code;
  }
  IsamInstance& instance = current();
  instance.user_profile = profile;
  instance.word_sizes = {2, 2, 4};
  instance.virtual_limit = kVirtualLimit;
  instance.lock_buckets = kLockBuckets;
  // Remembers whether this call creates the table. A call refused because the instance is already
  // initialised must leave the existing table alone, while one created here is given back on
  // failure.
  const bool new_key_set_table = instance.keyset_table == nullptr;
  if (new_key_set_table) {
    instance.keyset_table = plain_alloc(sizeof(void*) * kKeySetEntries);
    if (instance.keyset_table == nullptr) return set_error(MOLBA_ERR_USER_ALLOCATION);
  }
  const std::int16_t result = build_instance(instance, buffer_count, file_count, node_sectors);
  if (result != MOLBA_OK && new_key_set_table) {
    plain_free(instance.keyset_table);
    instance.keyset_table = nullptr;
  }
  return set_error(result);
}

}  // namespace molbawin
