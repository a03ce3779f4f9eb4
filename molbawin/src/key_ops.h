// Key operations on one index for the layers inside the library. The free-space index of a
// variable-length data file is reached by passing that data file's own control block.
//
// Contract: each call works on the current instance and leaves its outcome in error_code as
// the exported key calls do; it takes the node, header and space locks of the shared-file
// protocol itself (nothing may be held by the caller), reads shared files fresh, and writes
// every changed node at once. A corrupt index raises the library's internal error, which
// travels to the exported entry point. Keys are key-length byte strings.
#pragma once

#include <cstdint>

namespace molbawin {

struct FileControlBlock;

// What search_index looks for, relative to the target.
enum class DescentMode { equal, greater_equal, greater, less_equal, less };

// The record position of the key the mode selects, that key copied into found_key when it is
// not null; 0 when no key qualifies (error_code 0) or on error (error_code set). In an index
// with duplicates the target is compared over the whole key, suffix included. Sets the search
// registers but not the index's current position.
std::uint32_t search_index(FileControlBlock& index, const std::uint8_t* target, DescentMode mode,
                           std::uint8_t* found_key);

// Inserts key for recbyt (LOCADDKEY's body). With duplicates the last 4 bytes of the key are
// replaced by recbyt, most significant byte first. add_mode: 0x20 skips the writability
// check, MOLBA_ADD_REPLACE replaces the record position of an existing key, 0x10 admits a
// superkind-6 member; the remaining bits are the split rule (MOLBA_ADD_HALVES,
// MOLBA_ADD_ASCENDING, any other descending). Returns MOLBA_OK or the error
// (MOLBA_ERR_KEY_EXISTS, MOLBA_ERR_ZERO_KEY_POSITION for recbyt 0, MOLBA_ERR_READ_ONLY or
// MOLBA_ERR_TRANSACTION when not writable, lock and I/O errors).
std::int16_t insert_key(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt, std::uint16_t add_mode);

// Deletes key if it stands for recbyt (LOCDELCHK's body). delete_mode 1 checks that the file
// may be written, 33 does not. Returns MOLBA_OK, MOLBA_ERR_KEY_NOT_FOUND,
// MOLBA_ERR_POINTERS_DIFFER (another record position) or the lock or I/O error.
std::int16_t delete_key(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                        std::uint16_t delete_mode);

}  // namespace molbawin
