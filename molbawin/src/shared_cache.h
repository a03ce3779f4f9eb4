// Cached nodes of shared files, kept across calls while no other program changes the file.
//
// A shared index is read without locks, so its nodes were once read afresh on every use
// (twice, until two reads agreed). Now a call's first header read decides whether the nodes
// cached by earlier calls are still those on disk; see shared_cache.cpp for the reasoning.
#pragma once

#include <cstdint>

#include "file_control_block.h"
#include "node_cache.h"

namespace molbawin {

// Called with each header image read from a shared index or variable-length file: proves
// the file's cached nodes current for this call, or starts a new node generation.
void note_shared_header(FileControlBlock& file, const HeaderImage& image);

// Whether a cached buffer of a shared file may be used as it is in this call.
bool node_is_current(const NodeBuffer& buffer, const FileControlBlock& index);

// Marks a buffer as read under the index's present node generation.
void mark_node_read(NodeBuffer& buffer, const FileControlBlock& index);

// For the span of a change to a shared file's index (an insertion or a deletion): takes the
// file's writer lock and raises the header's updcount before any node is written; finish()
// raises it again if a node was written after the last header write, then lets the lock go.
// Exclusive files (and shared ones without a lock file) pass through untouched.
class SharedChange {
 public:
  explicit SharedChange(FileControlBlock& index);
  ~SharedChange();
  SharedChange(const SharedChange&) = delete;
  SharedChange& operator=(const SharedChange&) = delete;

  // MOLBA_OK, or why the change cannot begin (the lock or the header write failed).
  std::int16_t error() const { return error_; }
  // MOLBA_OK, or the error of the last header write or of the unlock.
  std::int16_t finish();

 private:
  FileControlBlock& index_;
  bool active_ = false;
  std::int16_t error_ = 0;
};

}  // namespace molbawin
