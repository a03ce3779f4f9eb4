// FileControlBlock: one per file number of an instance; while a file is open it holds the
// header image and the file's run-time state. Blocks live in memory class 17 and are never
// moved; the instance links them in file-number order (next) and indexes them (fcb_table).
//
// An index member (file numbers after its host) has no handle of its own: `host` points
// to the block of the file that holds it, and all its I/O and locks go through that block.
#pragma once

#include <cstdint>

#include "file_header.h"
#include "node.h"
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/file_services.h"
#include "ring.h"

namespace molbawin {

inline constexpr std::size_t kMaxFileName = 255;

// Header bytes of a write-back file (write_back.h) written to the image but not yet to the
// file: what the write would have put at position.
struct HeldHeaderWrite {
  bool held = false;
  std::uint32_t position = 0;
  std::int32_t length = 0;
  HeaderImage bytes{};
};

enum SlotStatus : char {
  kSlotFree = 'n',
  kSlotOpen = 'y',
  kSlotVirtual = 'v',  // open, handle closed by virtual closing
  kSlotMember = 'm',   // reserved for an index member not yet defined
  kSlotTreatedOpen = 'w',
};

struct FileControlBlock {
  FileControlBlock* next = nullptr;
  FileHeader header;                  // filmod holds the mode the file is open with
  std::uint32_t hdrwritepos = 0;      // where the tail is written; an index's header lock
  std::uint32_t index_work[2] = {};   // cleared at create and open; index bookkeeping
  std::uint32_t saved_offset104 = 0;  // header offset 104 while open
  std::uint32_t current_node = 0;     // node of the current key
  std::uint32_t search_work = 0;      // cleared at create and open; search bookkeeping
  std::uint16_t search_work16[2] = {};
  std::uint8_t* key_buffers[3] = {};  // keylen bytes each; the last is current_key
  std::uint32_t open_work = 0;
  FileControlBlock* host = nullptr;  // the file that holds an index member
  RingLink ring;                     // place in the open-file ring
  void* work_block = nullptr;
  std::uint32_t open_work2 = 0;
  std::uint8_t* collating_table = nullptr;
  std::uint8_t* definition = nullptr;
  platform::FileHandle handle = platform::kNoFile;
  std::int16_t current_slot = 0;  // slot of the current key in current_node, 0 = none
  std::uint16_t definition_length = 0;
  std::int16_t file_number = 0;
  std::int16_t work16 = 0;
  std::int16_t key_buffer_state[2] = {};
  bool counts_as_virtual = false;  // its handle counts in the instance's virtual_open
  // Of a shared index or variable-length file (shared_cache.h): the header image its cached
  // nodes were read under, the generation those buffers carry, whether no other program was
  // changing the index when that generation began, and the call in which a header read last
  // proved them current (0: none).
  HeaderImage cache_header{};
  FileHeader cache_header_decoded;  // cache_header decoded, once a read has taken it
  std::uint32_t node_generation = 0;
  bool generation_confirmed = false;
  std::uint64_t nodes_current_in_call = 0;
  // Of a file that takes part in locking and holds a handle: the view its reads go through
  // (file_io.h); let go whenever the handle closes.
  platform::FileMapping mapping;
  // Nesting depth of the changes under way to this file's index, and whether a node was
  // written since the header last was (shared_cache.h).
  int change_depth = 0;
  bool node_written_since_header = false;
  // Of a file that holds its writes back (write_back.h): whether it does, the process that
  // asked (a child made by fork() inherits the request but not the handle), and the header
  // writes it holds (the 12-byte prefix and the rest).
  bool write_back = false;
  std::uint32_t write_back_process = 0;
  HeldHeaderWrite held_prefix;
  HeldHeaderWrite held_tail;
  // Of an index: the parameters last found to describe workable nodes (node_io.h); none (key
  // length 0) at first.
  IndexGeometry usable_geometry;
  // Of an index: what proves current_key to be the key of current_slot in current_node while
  // nothing changed (search.cpp): the node cache buffer whose view the position was taken
  // from, that view's number, and the position it was taken for.
  NodeBuffer* position_buffer = nullptr;
  std::uint64_t position_view = 0;
  std::uint32_t proven_node = 0;
  std::int16_t proven_slot = 0;
  char status = kSlotFree;
  char name[kMaxFileName + 1] = {};

  std::uint8_t* current_key() const { return key_buffers[2]; }
  // The block whose operating-system file holds this file's bytes.
  FileControlBlock& physical() { return host != nullptr ? *host : *this; }
  const FileControlBlock& physical() const { return host != nullptr ? *host : *this; }

  bool is_index() const { return header.filetype == kIndexFile; }
  bool is_variable() const { return header.filetype == kVariableData; }
  bool is_fixed() const { return header.filetype == kFixedData; }
  bool is_member() const { return host != nullptr; }
  bool is_permanent() const { return (header.filmod & MOLBA_PERMANENT) != 0; }
  bool is_read_only() const { return (header.filmod & MOLBA_READONLY) != 0; }
  bool is_shared() const { return (header.filmod & MOLBA_SHARED) != 0; }
  // Shared and read-only files take part in locking; exclusive files never lock.
  bool uses_locks() const { return (header.filmod & (MOLBA_SHARED | MOLBA_READONLY)) != 0; }
  // Index and variable-length files keep a separate 12-byte header prefix.
  bool has_split_header() const { return !is_fixed(); }
};

}  // namespace molbawin
