#include "shared_cache.h"

#include "errors.h"
#include "header_change.h"
#include "instance.h"
#include "locks.h"

namespace molbawin {

// Why a header read can vouch for cached nodes.
//
// Writers: every change to a shared index (SharedChange) takes the file's writer lock, then
// writes the header (raising updcount) before it writes any node, and writes the header again
// after its last node write if its own bookkeeping (the key count) did not. Every header
// write therefore brackets node writes: no node changes on disk without the header having
// changed first and again afterwards, and the writer lock is held from before the first of
// these writes until after the last.
//
// Readers: a call reads the header (which every shared call does first) and compares the
// whole 128-byte image with the one its cached nodes were read under. Equal, and the writer
// lock free, means: no change began before the header was read (it would have changed the
// header first) and none is under way as the lock is probed, so every buffer read under
// this image is still what the disk holds. A torn read of a header being written cannot pass
// as equal unless every byte read is the old one, which is a read from before the write.
// Anything else starts a new generation: buffers of older generations are read again (with
// the two-read protocol of node_cache.cpp) before use, and take the new one.
//
// A change that begins after the header read runs beside the call. Its node writes may then
// meet this call's fresh reads, as they always could; the header it writes at its end makes
// the next call drop what this one cached. A writer stopped halfway holds the writer lock, so
// no reader trusts its cache meanwhile. A writer killed halfway lets the lock go, but has
// already changed the header, so every reader reads its nodes again, as they now stand.
void note_shared_header(FileControlBlock& file, const HeaderImage& image) {
  const std::uint64_t call = current().call_serial;
  if (image == file.cache_header && !writer_active_elsewhere(file)) {
    file.nodes_current_in_call = call;
    return;
  }
  file.cache_header = image;
  ++file.node_generation;
  file.nodes_current_in_call = 0;
}

bool node_is_current(const NodeBuffer& buffer, const FileControlBlock& index) {
  return index.nodes_current_in_call != 0 && index.nodes_current_in_call == current().call_serial &&
         buffer.generation == index.node_generation;
}

void mark_node_read(NodeBuffer& buffer, const FileControlBlock& index) { buffer.generation = index.node_generation; }

namespace {

std::int16_t announce(FileControlBlock& index) {
  return write_header_change(index, [](FileHeader&) {});
}

}  // namespace

SharedChange::SharedChange(FileControlBlock& index) : index_(index) {
  if (!index.is_shared() || !lock_file_open() || index.change_depth > 0) return;
  ++index.change_depth;
  active_ = true;
  error_ = lock_writer(index);
  if (error_ == MOLBA_OK) error_ = announce(index);
  index.node_written_since_header = false;
}

std::int16_t SharedChange::finish() {
  if (!active_) return MOLBA_OK;
  active_ = false;
  --index_.change_depth;
  std::int16_t error = index_.node_written_since_header ? announce(index_) : MOLBA_OK;
  const std::int16_t unlocked = unlock_writer(index_);
  return error != MOLBA_OK ? error : unlocked;
}

SharedChange::~SharedChange() { finish(); }

}  // namespace molbawin
