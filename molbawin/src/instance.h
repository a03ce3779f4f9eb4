// IsamInstance: one client's complete ISAM state, and the current-instance pointer that
// every operation works on. Instances are registered under names and form a ring; exactly
// one is current while any exists. An instance is registered (named, all else zero), then
// initialised by LOCINTREEX (file slots, node buffers, pools), then used.
//
// Internal code reaches the state through current(): the exported entry points check that
// an instance exists before they call anything that uses it.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "file_control_block.h"
#include "node.h"
#include "pools.h"
#include "ring.h"

namespace molbawin {

struct NodeBuffer;
struct LockEntry;

inline constexpr std::size_t kInstanceNameSize = 32;  // 31 characters and the NUL
inline constexpr int kLockBuckets = 16;
inline constexpr int kKeySetEntries = 6;
inline constexpr std::int16_t kVirtualLimit = 500;
inline constexpr std::uint16_t kPoolChunkBytes = 2048;
inline constexpr std::size_t kPathStackDepth = 10;
// Cleared at the start of every open; consulted by the record operations.
inline constexpr std::uint32_t kOperationFlagOpenClears = 0x0200;

struct LockBucket {
  LockEntry* head = nullptr;
  LockEntry* tail = nullptr;
};

struct IsamInstance {
  IsamInstance* next = nullptr;
  std::uint32_t operation_flags = 0;
  std::int16_t error_code = 0;
  std::int16_t sysiocod = 0;
  std::int16_t isam_error = 0;
  std::int16_t isam_error_file = 0;
  std::int16_t file_slots = 0;
  std::int16_t user_profile = 0;
  char name[kInstanceNameSize] = {};
  std::array<std::uint8_t, 3> word_sizes{};
  std::array<PoolDescriptor, kMemoryClasses> pools{};
  RingLink open_files;  // sentinel: least recently opened after it, most recent before it
  FileControlBlock** fcb_table = nullptr;
  void* keyset_table = nullptr;
  NodeBuffer* buffer_list = nullptr;
  FileControlBlock* fcb_list = nullptr;
  std::array<LockBucket, kLockBuckets> lock_table{};
  std::int16_t lock_buckets = 0;
  // Lock-file bytes this instance holds, with how often each was taken: an index's header
  // lock and its space lock share a byte, and one handle's lock is not counted by the OS.
  std::map<std::uint64_t, int> held_locks;
  std::uint32_t node_requests = 0;
  std::uint32_t node_hits = 0;
  // While nonzero, the search reads of one operation (node_cache.h, SharedReadOnce).
  std::uint64_t read_once_scope = 0;
  std::uint64_t read_once_scopes = 0;
  // Counts the exported calls made (errors.h, guard_code): a shared file's header proves its
  // cached nodes current for the call in which it was read, never for a later one.
  std::uint64_t call_serial = 0;
  // Views of node images built so far (node_io.h, view_node): each gets the next number.
  std::uint64_t views_built = 0;
  std::uint32_t read_calls = 0;
  std::uint32_t bytes_read = 0;
  std::uint32_t write_calls = 0;
  std::uint32_t bytes_written = 0;
  std::int16_t max_name = 0;
  std::uint32_t node_size = 0;
  std::int16_t hash_shift = 0;
  std::int16_t hash_buckets = 0;
  RingLink node_lru;  // sentinel: the buffer after it is reused next
  RingLink data_lru;
  RingLink* node_bucket_table = nullptr;  // hash_buckets sentinels
  RingLink* data_bucket_table = nullptr;  // none: data records are never buffered
  std::uint8_t* fill_area = nullptr;
  std::uint16_t fill_size = 0;
  std::uint16_t pool_chunk_bytes = 0;
  char default_extensions[2][8] = {};
  std::int16_t buffer_count = 0;
  std::int16_t data_buffers = 0;
  std::int16_t node_sectors = 0;
  std::int16_t virtual_limit = 0;
  std::int16_t virtual_open = 0;
  std::int16_t header_version = 0;
  char member_separator = 0;

  // Key work area of the index operations; every search overwrites it.
  SearchRegisters search;
  std::array<std::uint32_t, kPathStackDepth> path_stack{};
  std::int16_t path_depth = 0;
  std::array<std::uint8_t, kMaxKeyLength> work_key{};
  std::array<std::uint8_t, kMaxKeyLength> separator_key{};
  std::uint32_t new_node_pos = 0;

  std::array<PoolClassSize, kMemoryClasses> pool_classes{};

  bool has_control_blocks() const { return fcb_list != nullptr; }
  FileControlBlock* slot(std::int16_t file_number) const { return fcb_table[file_number]; }
};

namespace detail {
// The library's one current-instance pointer: per process on this platform. Read inline, as
// every operation asks for it many times.
inline IsamInstance* current_instance_pointer = nullptr;
[[noreturn]] void no_current_instance();
}  // namespace detail

// The current instance, or null while none exists.
inline IsamInstance* current_instance() { return detail::current_instance_pointer; }
void make_current(IsamInstance* instance);
// The current instance; only for code running under an entry point that checked it.
inline IsamInstance& current() {
  IsamInstance* instance = detail::current_instance_pointer;
  if (instance == nullptr) detail::no_current_instance();
  return *instance;
}

// Registry operations behind REGMOLBA, SWTMOLBA, UNRMOLBA, NXTMOLBA, INITMOLBAGV.
std::int16_t register_instance(const char* name);
std::int16_t switch_instance(const char* name);
std::int16_t unregister_instance(const char* name);
const char* next_instance();
IsamInstance* allocate_instance();
// Gives back everything initialisation obtained (pools, tables, buffers, control blocks,
// fill area) and closes handles still open; the instance is then uninitialised.
void release_instance_resources(IsamInstance& instance);

// Sizes the current instance (LOCINTREEX); registers "mbREG_DEF_ID" when none exists.
std::int16_t initialise_instance(std::int16_t buffer_count, std::int16_t file_count, std::int16_t node_sectors,
                                 std::int16_t data_buffers, std::int16_t profile);

}  // namespace molbawin
