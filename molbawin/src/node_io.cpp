#include "node_io.h"

#include <cstring>
#include <span>

#include "errors.h"
#include "file_io.h"
#include "locks.h"
#include "node_cache.h"
#include "platform/kernel/file_services.h"

namespace molbawin {

static_assert(kAccessSearch == kLookupSearch, "searches read once within a SharedReadOnce");

namespace {

constexpr std::uint16_t kSuperfileMember = 2;
constexpr int kSharedReadAttempts = 3;

// Node memory is reused from operation to operation instead of being allocated each time.
std::vector<std::vector<std::uint8_t>>& spare_memory() {
  static std::vector<std::vector<std::uint8_t>> spare;
  return spare;
}

std::size_t node_prefix(const FileControlBlock& index) { return index.physical().header.superid != 0 ? 18 : 0; }

bool beyond_logical_end(const FileControlBlock& index, std::uint32_t position, std::uint16_t node_size) {
  return std::uint64_t{position} + node_size - 1 > index.physical().header.numrec;
}

// With room for the offsets of its entries (starts), a compressed node gets them mapped for
// searches that jump between entries.
bool node_is_sound(IndexNode& node, std::span<std::uint16_t> starts) {
  if (node.header.is_free()) {
    // A freed node only sends searches elsewhere; entries it claims are never used.
    if (!node_counts_are_sound(node)) node.header.entry_count = node.header.bytes_used = 0;
    return true;
  }
  if (!node_counts_are_sound(node)) return false;
  const bool mapped = node.geometry->compressed() && node.header.entry_count < starts.size();
  // A node whose entries do not decode gets no map; it is judged entry by entry as it is
  // searched, as without one.
  if (mapped && entries_are_well_formed(node, starts.data())) node.entry_starts = starts.data();
  return true;
}

}  // namespace

IndexGeometry index_geometry(const FileControlBlock& index) {
  const FileHeader& h = index.header;
  IndexGeometry g;
  g.key_length = h.keylen;
  g.compression = h.keytyp & (MOLBA_KEY_LEAD_COMPRESSION | MOLBA_KEY_TRAIL_COMPRESSION);
  g.duplicates = h.dupflag == 1;
  g.pad_byte = h.padbyte;
  g.node_size = h.nodesize;
  g.leaf_bytes = h.leafbytes;
  g.node_bytes = h.nodebytes;
  g.leaf_count = h.leafcount;
  g.member = static_cast<std::int8_t>(h.member);
  return g;
}

std::int16_t check_index_usable(FileControlBlock& file) {
  if (file.is_fixed()) return set_error(MOLBA_ERR_WRONG_FILE_TYPE);
  const IndexGeometry g = index_geometry(file);
  if (file.current_key() == nullptr) return set_error(MOLBA_ERR_KEY_TOO_LARGE);
  if (g.key_length != 0 && g == file.usable_geometry) return MOLBA_OK;
  if (!geometry_is_sound(g)) return set_error(MOLBA_ERR_KEY_TOO_LARGE);
  file.usable_geometry = g;
  return MOLBA_OK;
}

HeldNode::HeldNode() {
  auto& spare = spare_memory();
  if (!spare.empty()) {
    memory_ = std::move(spare.back());
    spare.pop_back();
  }
}

HeldNode::~HeldNode() {
  if (memory_.capacity() != 0) spare_memory().push_back(std::move(memory_));
}

void HeldNode::prepare(FileControlBlock& file, const IndexGeometry& g) {
  index = &file;
  geometry = &g;
  const std::size_t size = kNodePrefixRoom + g.node_size + kEntrySlack;
  if (memory_.size() < size) memory_.resize(size);
  image = memory_.data() + kNodePrefixRoom;
}

namespace {

// Position 0 is an internal error; a node beyond the logical end is MOLBA_ERR_BEYOND_INDEX_END.
std::int16_t check_position(std::uint32_t position, FileControlBlock& index, const IndexGeometry& g) {
  if (position == 0) internal_error(237);
  const bool exempt =
      (index.header.filmod & (MOLBA_OPEN_CORRUPT | MOLBA_READONLY)) == (MOLBA_OPEN_CORRUPT | MOLBA_READONLY);
  if (index.header.superkind != kSuperfileMember && !exempt && beyond_logical_end(index, position, g.node_size)) {
    // Another program may have grown a shared file since its header was read.
    if (index.uses_locks() && read_header(index.physical()) != MOLBA_OK) return current().error_code;
    if (beyond_logical_end(index, position, g.node_size)) {
      trace_error("node exceeds logical index EOF", MOLBA_ERR_BEYOND_INDEX_END);
      trace_error(index.name, MOLBA_ERR_BEYOND_INDEX_END);
      return set_error(MOLBA_ERR_BEYOND_INDEX_END);
    }
  }
  return MOLBA_OK;
}

enum class Judgement { sound, foreign, unsound };

// Takes the header and kind of the node from its image, the cursor cleared, and judges it.
Judgement take_node(IndexNode& node, const IndexGeometry& g, bool judged, std::span<std::uint16_t> starts = {}) {
  node.header = decode_node_header(node.image);
  set_node_kind(node, node.header.is_leaf());
  node.cursor = NodeCursor{};
  node.last_pad = 0;
  node.entry_starts = nullptr;
  if (!node.header.is_free() && node.header.member_no != g.member) return Judgement::foreign;
  return !judged || node_is_sound(node, starts) ? Judgement::sound : Judgement::unsound;
}

std::int16_t foreign_node(const FileControlBlock& index) {
  trace_error(index.name, MOLBA_ERR_FOREIGN_NODE);
  return set_error(MOLBA_ERR_FOREIGN_NODE);
}

int read_attempts(const FileControlBlock& index) { return index.uses_locks() ? kSharedReadAttempts : 1; }

std::int16_t load_node(int mode, std::uint32_t position, FileControlBlock& index, const IndexGeometry& g,
                       HeldNode& node, bool judged) {
  if (const std::int16_t error = check_position(position, index, g); error != MOLBA_OK) return error;
  node.prepare(index, g);
  node.position = position;
  for (int attempt = 0; attempt < read_attempts(index); ++attempt) {
    NodeBuffer* buffer = node_lookup(mode, position, index);
    if (buffer == nullptr) return current().error_code != MOLBA_OK ? current().error_code : set_error(MOLBA_ERR_READ);
    std::memcpy(node.memory(), buffer->data, kNodePrefixRoom + g.node_size);
    const Judgement judgement = take_node(node, g, judged);
    if (judgement == Judgement::foreign) return foreign_node(index);
    if (judgement == Judgement::sound) return MOLBA_OK;
    if (index.uses_locks()) node_release(*buffer);
  }
  internal_error(232);
}

constexpr std::size_t kCacheLine = 64;

void prefetch_bytes(const void* from, std::size_t length) {
  const auto* p = static_cast<const char*>(from);
  for (std::size_t at = 0; at < length; at += kCacheLine) __builtin_prefetch(p + at);
}

// A search jumps around the node's entries, its map and a leaf's high key: asking for all of
// them at once makes their fetches from memory overlap.
void prefetch_view(const IndexNode& node) {
  prefetch_bytes(node.entries(), node.header.bytes_used);
  if (node.header.is_leaf()) prefetch_bytes(high_key(node), node.geometry->key_length);
  if (node.entry_starts != nullptr) {
    prefetch_bytes(node.entry_starts, (std::size_t{node.header.entry_count} + 1) * sizeof(std::uint16_t));
  }
}

}  // namespace

std::int16_t view_node(int mode, std::uint32_t position, FileControlBlock& index, const IndexGeometry& g,
                       IndexNode*& node, NodeBuffer* known) {
  if (const std::int16_t error = check_position(position, index, g); error != MOLBA_OK) return error;
  // The node last used (the leaf a step continues on) is in the processor's cache already.
  const NodeBuffer* const most_recent = ring_owner<NodeBuffer>(current().node_lru.prev);
  for (int attempt = 0; attempt < read_attempts(index); ++attempt) {
    NodeBuffer* buffer = node_lookup(mode, position, index, known);
    if (buffer == nullptr) return current().error_code != MOLBA_OK ? current().error_code : set_error(MOLBA_ERR_READ);
    IndexNode& view = buffer->node;
    view.geometry = &g;
    if (buffer->viewed && buffer->view_geometry == g) {
      if (buffer != most_recent) prefetch_view(view);
      node = &view;
      return MOLBA_OK;
    }
    const Judgement judgement = take_node(view, g, true, buffer->entry_starts);
    if (judgement == Judgement::foreign) return foreign_node(index);
    if (judgement == Judgement::sound) {
      buffer->viewed = true;
      buffer->view_geometry = g;
      buffer->view_number = ++current().views_built;
      node = &view;
      return MOLBA_OK;
    }
    if (index.uses_locks()) node_release(*buffer);
  }
  internal_error(232);
}

std::int16_t read_node(int mode, std::uint32_t position, FileControlBlock& index, const IndexGeometry& g,
                       HeldNode& node) {
  return load_node(mode, position, index, g, node, true);
}

std::int16_t read_node_as_stored(std::uint32_t position, FileControlBlock& index, const IndexGeometry& g,
                                 HeldNode& node) {
  return load_node(kAccessSearch, position, index, g, node, false);
}

void init_node(HeldNode& node, FileControlBlock& index, const IndexGeometry& g, std::uint32_t position, bool leaf) {
  node.prepare(index, g);
  std::memset(node.memory(), 0, kNodePrefixRoom + g.node_size);
  node.position = position;
  node.header = NodeHeader{};
  clear_node(node, leaf);
}

std::int16_t write_node(HeldNode& node, int entry_count, bool release_lock) {
  if (entry_count < 0) internal_error(216);
  node.header.entry_count = static_cast<std::uint16_t>(entry_count);
  if (!node.header.is_free() && node.header.member_no != node.geometry->member) internal_error(230);
  encode_node_header(node.header, node.image);
  FileControlBlock& index = *node.index;
  if (index.physical().write_back) {
    const std::int16_t held =
        node_hold_written(index, node.position, node.memory(), kNodePrefixRoom + node.geometry->node_size);
    if (held != MOLBA_OK) return held;
    return release_lock ? unlock_node(node.position, index) : MOLBA_OK;
  }
  const std::size_t prefix = node_prefix(index);
  const std::size_t length = prefix + node.geometry->node_size;
  const std::int16_t written = write_at(&index, node.position - static_cast<std::uint32_t>(prefix), node.image - prefix,
                                        static_cast<std::int32_t>(length));
  if (written != MOLBA_OK) return written;
  index.node_written_since_header = true;
  if (NodeBuffer* cached = node_lookup(kLookupProbe, node.position, index)) {
    if (index.is_shared()) {
      node_release(*cached);
    } else {
      std::memcpy(cached->data, node.memory(), kNodePrefixRoom + node.geometry->node_size);
      cached->status = kBufferClean;
      cached->viewed = false;
    }
  }
  return release_lock ? unlock_node(node.position, index) : MOLBA_OK;
}

namespace {

// A sound operation visits a node at most a few times (a descent, a walk along a level,
// a step back); searches in a freshly split tree start again from the root only rarely.
// The bound starts from numrec, capped, and is refined from the file's real size only when
// an operation runs that long: a damaged header may claim more than the file holds.
std::uint64_t visit_bound(std::uint64_t extent, std::uint16_t node_size) {
  return (extent / (node_size == 0 ? 1 : node_size) + 128) * 4;
}

constexpr std::uint64_t kUnmeasuredNodes = 4096;
constexpr int kMostRestarts = 100;

}  // namespace

VisitBudget::VisitBudget(const FileControlBlock& index, int fatal)
    : index_(index),
      extent_(std::uint64_t{index.physical().header.numrec} + 1),
      node_size_(index.header.nodesize),
      left_(visit_bound(0, node_size_)),
      fatal_(fatal) {}

void VisitBudget::spend() {
  ++spent_;
  if (spent_ <= left_) return;
  // Most operations end well below the least bound; the divisions wait until one does not.
  if (!bounded_) {
    bounded_ = true;
    left_ = std::min(visit_bound(extent_, node_size_), visit_bound(kUnmeasuredNodes * node_size_, node_size_));
    if (spent_ <= left_) return;
  }
  if (!measured_) {
    measured_ = true;
    const FileControlBlock& host = index_.physical();
    std::uint64_t extent = std::uint64_t{host.header.numrec} + 1;
    std::uint32_t size = 0;
    if (host.handle != platform::kNoFile && platform::files().file_size(host.handle, size) == 0) {
      extent = std::min<std::uint64_t>(extent, size);
    }
    left_ = visit_bound(extent, index_.header.nodesize);
    if (spent_ <= left_) return;
  }
  internal_error(fatal_);
}

void VisitBudget::restart() {
  if (++restarts_ > kMostRestarts) internal_error(fatal_);
}

}  // namespace molbawin
