// The node cache: buffer_count NodeBuffers, found by hashing a node's position into
// hash_buckets rings, and reused in least-recently-used order. A buffer holds
// one node of one index (file number) or nothing (file number -1). Nodes are written
// through at once, so a buffer is modified ('y') only between a change and its write, except
// in a write-back file, whose buffers stay modified until they are evicted or flushed; a
// node of a file opened shared is used as cached only in a call whose header read proved
// it current (shared_cache.h), read again otherwise, and dropped after a write.
//
// The node image always starts kNodePrefixRoom bytes into the data area; a file with a
// superid reads and writes its 18-byte node prefix in the bytes right before it. The
// index layer keeps its view of the node (header copy, cursor) in `node`; this layer sets
// node.image and node.position and leaves the rest to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "file_control_block.h"
#include "node.h"
#include "ring.h"

namespace molbawin {

inline constexpr std::uint32_t kNodePrefixRoom = 18;
// Entries of a node whose offsets a buffer keeps: every entry takes at least 5 bytes, so
// this covers every node of up to 1536 bytes; nodes with more entries are searched unmapped.
inline constexpr std::size_t kMappedEntries = 384;

enum BufferStatus : char { kBufferClean = 'n', kBufferModified = 'y' };
// Access mode of node_lookup that only probes the cache, and the one of searches
// (node_io.h's kAccessSearch).
inline constexpr int kLookupProbe = 3;
inline constexpr int kLookupSearch = 0;

struct NodeBuffer {
  // What a lookup compares while it walks a bucket's ring shares the first cache line.
  RingLink hash;
  std::uint32_t position = 0;     // 0 = none
  std::int16_t file_number = -1;  // -1 = holds no valid node
  std::int16_t host_file_number = -1;
  char status = kBufferClean;
  NodeBuffer* next = nullptr;    // the instance's buffer_list
  std::uint8_t* data = nullptr;  // class-20 element: prefix room, node image, slack
  RingLink lru;
  FileControlBlock* index = nullptr;
  // Whether node's header, kind and cursor describe the image as it is now, for geometry;
  // cleared whenever the image is read or written.
  bool viewed = false;
  IndexGeometry view_geometry;
  // Numbers the views built of the buffer's images (IsamInstance::views_built): while viewed and
  // the number stay the same, the image is the one a view of that number was built from.
  std::uint64_t view_number = 0;
  IndexNode node;  // the index layer's view of the image
  // Where node.entry_starts points while the view has them.
  std::array<std::uint16_t, kMappedEntries + 1> entry_starts;
  // The read-once scope in which a shared node was last read (0: none).
  std::uint64_t read_in_scope = 0;
  // The node generation of its index under which a shared node was read (shared_cache.h).
  std::uint32_t generation = 0;

  std::uint8_t* image() const { return data + kNodePrefixRoom; }
};

// For the span of one operation that only searches, such as an estimate's ten walks from the
// root: a node of a shared file read once by its searches is not read again by them. Each
// walk then sees the node as the first did, as if the walks were one. Reads for changes,
// which come after a lock, always go to the file.
class SharedReadOnce {
 public:
  SharedReadOnce();
  ~SharedReadOnce();
  SharedReadOnce(const SharedReadOnce&) = delete;
  SharedReadOnce& operator=(const SharedReadOnce&) = delete;
};

// The bucket of a position.
int node_bucket(std::uint32_t position);

// Finds the node of the index at position in the cache. Mode 3 only probes (no counters,
// no read); any other mode counts, re-reads a node of a shared file not proved current, and loads a missing
// node into a victim. None when the read fails. A modified buffer found is internal
// error 208. known, a buffer that held the node before, is tried first: while it still
// holds the node, its bucket is not searched.
NodeBuffer* node_lookup(int mode, std::uint32_t position, FileControlBlock& index, NodeBuffer* known = nullptr);
// The least recently used buffer, written first if modified; none if that write fails.
NodeBuffer* node_victim();
// Reads the node at position of the index into the buffer (prefix included) and checks
// that it belongs to the index's member (69). The buffer holds no node after a failure.
std::int16_t node_load(NodeBuffer& buffer, std::uint32_t position, FileControlBlock& index);
// Writes the buffer's image (which must already hold the node header) and marks it clean;
// a buffer of a shared file is released. A used node of another member is internal error 230.
std::int16_t node_flush(NodeBuffer& buffer);
// A write-back file's node write (write_back.h): the node's memory (length bytes: prefix room and image)
// goes into its buffer, taken from the least recently used one when it has none, and stays
// there modified until eviction or write_file_nodes writes it. The error of writing the
// evicted buffer, if that fails.
std::int16_t node_hold_written(FileControlBlock& index, std::uint32_t position, const std::uint8_t* memory,
                               std::size_t length);
// Writes every modified buffer of file numbers first .. last; they stay cached.
std::int16_t write_file_nodes(std::int16_t first, std::int16_t last);
// Empties the buffer and makes it the next to be reused.
void node_release(NodeBuffer& buffer);

// Closing an index: flushes and releases every buffer of file numbers first .. last. A
// modified buffer is internal error 206 unless write_modified; then it is written.
std::int16_t release_file_nodes(std::int16_t first, std::int16_t last, bool write_modified);

}  // namespace molbawin
