// Cached nodes of shared files, kept across calls while no other program changes the file.
//
// A shared index is read without locks, so its nodes were once read afresh on every use
// (twice, until two reads agreed). Now a call's first header read decides whether the nodes
// cached by earlier calls are still those on disk; see shared_cache.cpp for the reasoning.
#pragma once

#include <cstdint>

#include "errors.h"
#include "file_control_block.h"
#include "node_cache.h"

namespace molbawin {

// Reads the 128-byte header image of a shared index or variable-length file at its hdrpos,
// as every shared call does first: proves the file's cached nodes current for this call, or
// starts a new node generation (then the image is one two reads agreed on). unchanged tells
// that the image is the confirmed generation's, so cache_header_decoded is its decoding.
std::int16_t read_shared_header(FileControlBlock& file, HeaderImage& image, bool& unchanged);

// Whether this call has proved the index's cached nodes current (a header read that found
// nothing changed); nodes read afresh in such a call need only one read each, followed by
// header_still_unchanged.
bool call_trusts_cache(const FileControlBlock& index);

// Whether a cached buffer of a shared file may be used as it is in this call.
bool node_is_current(const NodeBuffer& buffer, const FileControlBlock& index);

// Reads the header again after a single read of a node in a call that trusts its cache:
// true when it is still the image the call began with, so no write of another program can
// have met the node read. Otherwise (or when the read fails) the cache is no longer trusted.
bool header_still_unchanged(FileControlBlock& index);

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

// Runs body (returning MOLBA_OK or an error) as one SharedChange of the index: the change's
// own failure is the result when body succeeded.
template <class Body>
std::int16_t as_shared_change(FileControlBlock& index, Body&& body) {
  SharedChange change(index);
  if (change.error() != MOLBA_OK) return set_error(change.error());
  const std::int16_t result = body();
  const std::int16_t finished = change.finish();
  return result != MOLBA_OK || finished == MOLBA_OK ? result : set_error(finished);
}

}  // namespace molbawin
