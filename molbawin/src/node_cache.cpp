#include "node_cache.h"

#include <cstring>
#include <vector>

#include "errors.h"
#include "file_io.h"
#include "instance.h"
#include "locks.h"
#include "shared_cache.h"

namespace molbawin {

namespace {

constexpr std::uint32_t kSuperPrefix = 18;

std::uint32_t prefix_of(const FileControlBlock& index) {
  return index.physical().header.superid != 0 ? kSuperPrefix : 0;
}

RingLink& bucket_of(IsamInstance& instance, std::uint32_t position) {
  return instance.node_bucket_table[node_bucket(position)];
}

// The node's member byte must be its index's, unless the node was freed (left link all
// ones) by a split that left it chained on.
bool belongs_to(const std::uint8_t* image, const FileControlBlock& index) {
  const auto member = static_cast<std::int8_t>(image[16]);
  const bool freed = load_le32(image + 4) == kFreeNodeLink && load_le32(image) != kFreeNodeLink;
  return freed || member == static_cast<std::int8_t>(index.header.member);
}

// A header re-read from a shared file must not make a node overrun its buffer.
bool fits_buffer(const FileControlBlock& index) {
  return index.header.nodesize != 0 && index.header.nodesize <= current().node_size;
}

std::int16_t node_reread(NodeBuffer& buffer, FileControlBlock& index);

}  // namespace

// The whole position is hashed: its low 16 bits alone reach only 64 buckets with 1536-byte
// nodes whatever the cache size, so a large cache would search long rings. The bucket a
// node lands in decides only how long a lookup searches, never what it finds.
int node_bucket(std::uint32_t position) {
  const IsamInstance& instance = current();
  return static_cast<int>((position >> instance.hash_shift) % static_cast<std::uint32_t>(instance.hash_buckets));
}

namespace {

bool holds(const NodeBuffer& buffer, std::uint32_t position, const FileControlBlock& index) {
  return buffer.position == position && buffer.file_number == index.file_number;
}

// A lookup's hit on buffer, the node it asked for.
NodeBuffer* use_cached(IsamInstance& instance, NodeBuffer& buffer, int mode, FileControlBlock& index) {
  if (mode == kLookupProbe) return &buffer;
  ++instance.node_hits;
  if (buffer.status == kBufferModified && !index.physical().write_back) internal_error(208);
  // The most recent buffer (a step along the leaf the last call ended on) is in the cache
  // already and keeps its place; for another the image, the view and the LRU neighbours
  // are fetched from memory side by side, not in turn.
  const bool most_recent = instance.node_lru.prev == &buffer.lru;
  if (!most_recent) {
    __builtin_prefetch(buffer.image());
    __builtin_prefetch(&buffer.node);
    __builtin_prefetch(&buffer.node.cursor);
    __builtin_prefetch(buffer.lru.prev);
    __builtin_prefetch(buffer.lru.next);
  }
  const bool read_in_scope =
      mode == kLookupSearch && instance.read_once_scope != 0 && buffer.read_in_scope == instance.read_once_scope;
  if (index.is_shared() && !read_in_scope && !node_is_current(buffer, index) &&
      node_reread(buffer, index) != MOLBA_OK) {
    return nullptr;
  }
  if (!most_recent) ring_insert_before(instance.node_lru, buffer.lru);
  return &buffer;
}

}  // namespace

NodeBuffer* node_lookup(int mode, std::uint32_t position, FileControlBlock& index, NodeBuffer* known) {
  IsamInstance& instance = current();
  if (mode != kLookupProbe) ++instance.node_requests;
  if (known != nullptr && holds(*known, position, index)) return use_cached(instance, *known, mode, index);
  RingLink& bucket = bucket_of(instance, position);
  for (RingLink* link = bucket.next; link != &bucket; link = link->next) {
    NodeBuffer& buffer = *ring_owner<NodeBuffer>(link);
    if (holds(buffer, position, index)) return use_cached(instance, buffer, mode, index);
  }
  if (mode == kLookupProbe) return nullptr;
  NodeBuffer* victim = node_victim();
  if (victim == nullptr || node_load(*victim, position, index) != MOLBA_OK) return nullptr;
  return victim;
}

SharedReadOnce::SharedReadOnce() {
  IsamInstance& instance = current();
  instance.read_once_scope = ++instance.read_once_scopes;
}

SharedReadOnce::~SharedReadOnce() { current().read_once_scope = 0; }

NodeBuffer* node_victim() {
  IsamInstance& instance = current();
  NodeBuffer& buffer = *ring_owner<NodeBuffer>(instance.node_lru.next);
  ring_insert_before(instance.node_lru, buffer.lru);
  if (buffer.status == kBufferModified && node_flush(buffer) != MOLBA_OK) return nullptr;
  return &buffer;
}

namespace {

// Makes the buffer the one of the node at position of the index, most recently used.
void claim(NodeBuffer& buffer, std::uint32_t position, FileControlBlock& index) {
  IsamInstance& instance = current();
  buffer.position = position;
  buffer.index = &index;
  buffer.file_number = index.file_number;
  buffer.host_file_number = index.physical().file_number;
  buffer.status = kBufferClean;
  buffer.node.image = buffer.image();
  buffer.node.position = position;
  ring_insert_after(bucket_of(instance, position), buffer.hash);
  ring_insert_before(instance.node_lru, buffer.lru);
}

// Reads the claimed buffer's node (prefix included) into `into` and checks its member; the
// buffer holds no node after a failure.
std::int16_t read_image(NodeBuffer& buffer, FileControlBlock& index, std::uint8_t* into) {
  if (!fits_buffer(index)) {
    node_release(buffer);
    return set_error(MOLBA_ERR_NODE_SIZE_TOO_LARGE);
  }
  const std::uint32_t prefix = prefix_of(index);
  const std::int16_t error =
      read_at(&index, buffer.position - prefix, into, static_cast<std::int32_t>(prefix + index.header.nodesize));
  if (error != MOLBA_OK) {
    node_release(buffer);
    return error;
  }
  if (!belongs_to(into + prefix, index)) {
    trace_error(index.name, MOLBA_ERR_FOREIGN_NODE);
    node_release(buffer);
    return set_error(MOLBA_ERR_FOREIGN_NODE);
  }
  return MOLBA_OK;
}

// Puts the image read into the buffer; when it equals the one held, the index layer's view
// of the buffer stays valid.
void take_image(NodeBuffer& buffer, FileControlBlock& index, const std::uint8_t* image, std::size_t length) {
  std::uint8_t* held = buffer.image() - prefix_of(index);
  if (std::memcmp(held, image, length) == 0) return;
  std::memcpy(held, image, length);
  buffer.viewed = false;
}

// Another program may write a node of a shared file while it is read, and a torn image can
// pass every check a node gets; a writer held up halfway through leaves the same torn image
// to every read meanwhile. In a call that trusts its cache (shared_cache.cpp) one read
// suffices when the header read after it shows no change begun. Otherwise, as nodes are
// written only under their lock, an image is taken when a second read agrees with it and no
// other program held the lock between the two. After about a second of waiting the latest
// read is taken, and the node's checks judge it.
std::int16_t read_shared_image(NodeBuffer& buffer, FileControlBlock& index) {
  buffer.read_in_scope = current().read_once_scope;
  static std::vector<std::uint8_t> first;
  static std::vector<std::uint8_t> second;
  const std::size_t length = prefix_of(index) + index.header.nodesize;
  first.resize(length);
  second.resize(length);
  const bool trusting = call_trusts_cache(index);
  if (const std::int16_t error = read_image(buffer, index, first.data()); error != MOLBA_OK) return error;
  if (trusting && header_still_unchanged(index)) {
    mark_node_read(buffer, index);
    take_image(buffer, index, first.data(), length);
    return MOLBA_OK;
  }
  mark_node_read(buffer, index);
  for (int attempt = 0;; ++attempt) {
    const bool written_meanwhile = node_locked_elsewhere(buffer.position, index);
    if (written_meanwhile) wait_for_holder(attempt);
    if (const std::int16_t error = read_image(buffer, index, second.data()); error != MOLBA_OK) return error;
    const bool agree = std::memcmp(first.data(), second.data(), length) == 0;
    if ((agree && !written_meanwhile) || attempt == kLockRetries) break;
    std::swap(first, second);
  }
  take_image(buffer, index, second.data(), length);
  return MOLBA_OK;
}

// A node of a shared file found in the cache is read again; when another program has not
// changed it, the index layer's view of it stays valid.
std::int16_t node_reread(NodeBuffer& buffer, FileControlBlock& index) {
  claim(buffer, buffer.position, index);
  return read_shared_image(buffer, index);
}

}  // namespace

std::int16_t node_load(NodeBuffer& buffer, std::uint32_t position, FileControlBlock& index) {
  claim(buffer, position, index);
  buffer.viewed = false;
  if (index.is_shared()) return read_shared_image(buffer, index);
  return read_image(buffer, index, buffer.image() - prefix_of(index));
}

std::int16_t node_flush(NodeBuffer& buffer) {
  FileControlBlock& index = *buffer.index;
  const std::uint8_t* image = buffer.image();
  if (static_cast<std::int8_t>(image[16]) != static_cast<std::int8_t>(index.header.member) &&
      load_le32(image + 4) != kFreeNodeLink) {
    internal_error(230);
  }
  if (!fits_buffer(index)) return set_error(MOLBA_ERR_NODE_SIZE_TOO_LARGE);
  const std::uint32_t prefix = prefix_of(index);
  const std::int16_t error = write_at(&index, buffer.position - prefix, buffer.image() - prefix,
                                      static_cast<std::int32_t>(prefix + index.header.nodesize));
  if (error != MOLBA_OK) return error;
  buffer.status = kBufferClean;
  if (index.is_shared()) node_release(buffer);
  return MOLBA_OK;
}

std::int16_t node_hold_written(FileControlBlock& index, std::uint32_t position, const std::uint8_t* memory,
                               std::size_t length) {
  if (!fits_buffer(index)) return set_error(MOLBA_ERR_NODE_SIZE_TOO_LARGE);
  NodeBuffer* buffer = node_lookup(kLookupProbe, position, index);
  if (buffer == nullptr) {
    buffer = node_victim();
    if (buffer == nullptr) return current().error_code;
    claim(*buffer, position, index);
  }
  std::memcpy(buffer->data, memory, length);
  buffer->status = kBufferModified;
  buffer->viewed = false;
  ring_insert_before(current().node_lru, buffer->lru);
  return clear_error();
}

std::int16_t write_file_nodes(std::int16_t first, std::int16_t last) {
  for (NodeBuffer* buffer = current().buffer_list; buffer != nullptr; buffer = buffer->next) {
    if (buffer->file_number < first || buffer->file_number > last || buffer->status != kBufferModified) continue;
    if (const std::int16_t error = node_flush(*buffer); error != MOLBA_OK) return error;
  }
  return MOLBA_OK;
}

void node_release(NodeBuffer& buffer) {
  buffer.status = kBufferClean;
  buffer.read_in_scope = 0;
  buffer.viewed = false;
  buffer.position = 0;
  buffer.file_number = -1;
  buffer.host_file_number = -1;
  ring_unlink(buffer.hash);
  ring_insert_after(current().node_lru, buffer.lru);
}

std::int16_t release_file_nodes(std::int16_t first, std::int16_t last, bool write_modified) {
  for (NodeBuffer* buffer = current().buffer_list; buffer != nullptr; buffer = buffer->next) {
    if (buffer->file_number < first || buffer->file_number > last) continue;
    if (buffer->status == kBufferModified) {
      if (!write_modified) {
        // The change is lost either way; dropping it lets a second close succeed.
        node_release(*buffer);
        internal_error(206);
      }
      if (const std::int16_t error = node_flush(*buffer); error != MOLBA_OK) {
        node_release(*buffer);
        return error;
      }
    }
    node_release(*buffer);
  }
  return MOLBA_OK;
}

}  // namespace molbawin
