#include "shared_cache.h"


#include "errors.h"
#include "file_io.h"
#include "header_change.h"
#include "instance.h"
#include "locks.h"

namespace molbawin {

// Why a header read can vouch for cached nodes.
//
// Writers: every change to a shared index (SharedChange) takes the file's writer lock, then
// writes the header (raising updcount) before it writes any node, and writes the header again
// after its last node write if its own bookkeeping (the key count) did not. No node therefore
// changes on disk without the header having changed before (the write that raised updcount
// has completed before the node write begins), and the writer lock is held from before the
// first of these writes until after the last.
//
// Readers: a call reads the header first and compares the whole 128-byte image with the one
// its cached nodes were read under (their generation). Where they differ, or the generation
// is not confirmed, a new generation begins: the image is read again and again, the writer
// lock probed before each read after the first, until two reads in a row agree. The moment P
// of the probe between those two is the generation's; it is confirmed when the lock was free
// at P. Nodes are marked with the generation when they are read, all of them after P.
//
// The image agreed on is the one the disk held at P: the read before P and the read after
// both found it, and updcount, which every change raises, never comes back to an earlier
// value. With the lock free at P no change was under way then: every change begun before had made its last write
// (its header write after its last node write included), and every change after P writes the
// header before its first node. A probe after both reads would vouch for less: a change could
// be under way during both and finish before the probe, and its image would pass as settled.
//
// A node of a confirmed generation, read at R after P, is what the disk holds as long as the
// header shows the image of P: a writer changing it after R must have been under way at P
// (it held the lock then: the generation would not be confirmed) or have begun after P, and
// then it raised updcount before its node write, which the call's header read sees. So a
// call whose header read shows the image unchanged uses those nodes without re-reading them
// and without a lock probe: one header read is all it costs. A generation begun while a
// writer held the lock (stopped halfway, say) is never confirmed; the next call starts
// another, so nothing read during someone else's change outlives the call that read it,
// even when that writer is killed before its last header write and its lock goes with it.
//
// A torn header read cannot pass as unchanged: a read that overlaps a write of updcount and
// returns the old bytes everywhere is indistinguishable from one before the write, and then
// no node of that change has been written yet. An image that changed is used only once two
// reads have agreed.
//
// Nodes read afresh in a trusting call (a miss, or a buffer of an older generation) are read
// once, then the header is read again: when it is still the call's image, no change began
// before that second read, so no node write can have met the node read, and the image cannot
// be torn. Otherwise the call stops trusting the cache and reads with the two-read protocol
// of node_cache.cpp, as every call does outside a confirmed generation.
//
// A change that begins after the header read runs beside the call. Its node writes may then
// meet this call's fresh reads, as they always could; the header it writes first makes the
// next call drop what this one cached.
namespace {

constexpr int kHeaderReadAttempts = 64;

// The header bytes come through the file's view where the platform has one (file_io.h): as
// current as a transfer, and able to catch a write half done as a transfer can.
std::int16_t read_image(FileControlBlock& file, HeaderImage& image) {
  return read_at(&file, file.header.hdrpos, image.data(), kHeaderSize);
}

// A header written while it is read can come back torn; an image two reads agree on is one
// the disk held (a writer stopped between the prefix and the tail leaves a real state).
// Between each two reads the writer lock is probed; settled tells whether it was free
// between the two that agreed. After kHeaderReadAttempts the latest image is taken, unsettled.
std::int16_t read_until_agreed(FileControlBlock& file, HeaderImage& image, bool& settled) {
  settled = false;
  for (int attempt = 0; attempt < kHeaderReadAttempts; ++attempt) {
    const bool free_between = !writer_active_elsewhere(file);
    HeaderImage again;
    if (const std::int16_t error = read_image(file, again); error != MOLBA_OK) return error;
    if (again == image) {
      settled = free_between;
      return MOLBA_OK;
    }
    image = again;
    wait_for_holder(attempt);
  }
  return MOLBA_OK;
}

}  // namespace

namespace {

void distrust(FileControlBlock& file) {
  ++file.node_generation;
  file.generation_confirmed = false;
  file.nodes_current_in_call = 0;
}

}  // namespace

std::int16_t read_shared_header(FileControlBlock& file, HeaderImage& image, bool& unchanged) {
  unchanged = false;
  if (const std::int16_t error = read_image(file, image); error != MOLBA_OK) return error;
  const std::uint64_t call = current().call_serial;
  if (file.generation_confirmed && image == file.cache_header) {
    file.nodes_current_in_call = call;
    unchanged = true;
    return MOLBA_OK;
  }
  bool settled = false;
  if (const std::int16_t error = read_until_agreed(file, image, settled); error != MOLBA_OK) return error;
  distrust(file);
  file.cache_header = image;
  if (settled) {
    file.generation_confirmed = true;
    file.nodes_current_in_call = call;
  }
  return MOLBA_OK;
}

bool call_trusts_cache(const FileControlBlock& index) {
  return index.nodes_current_in_call != 0 && index.nodes_current_in_call == current().call_serial;
}

bool node_is_current(const NodeBuffer& buffer, const FileControlBlock& index) {
  return call_trusts_cache(index) && buffer.generation == index.node_generation;
}

bool header_still_unchanged(FileControlBlock& index) {
  HeaderImage image;
  if (read_image(index, image) == MOLBA_OK && image == index.cache_header) return true;
  distrust(index);
  return false;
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
