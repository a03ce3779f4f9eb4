// Index nodes between the file and memory. read_node takes a node through the node cache,
// checks it and gives the caller a copy of its own, so an operation can hold several nodes
// (a split holds four) whatever the size of the cache; view_node lets an operation that only
// reads, one node at a time, search the cached node in place; write_node writes a node
// through at once (a write-back file's goes into the cache) and keeps the cached copy in step. Also the per-operation
// bound on node visits that keeps a damaged index (links forming a cycle) from running an operation forever.
#pragma once

#include <cstdint>
#include <vector>

#include "file_control_block.h"
#include "node.h"

namespace molbawin {

// The geometry of the index a control block describes (an index, or the free-space index
// of a variable-length data file).
IndexGeometry index_geometry(const FileControlBlock& index);

// Whether key operations can work on the file: MOLBA_OK, or with error_code set
// MOLBA_ERR_WRONG_FILE_TYPE for a fixed-length data file (it has no index) and
// MOLBA_ERR_KEY_TOO_LARGE for index parameters that cannot describe
// workable nodes (a damaged header), which would otherwise lead searches out of the nodes.
// The geometry last found sound is remembered, and not judged again while it stays the same.
std::int16_t check_index_usable(FileControlBlock& file);

// An index node held by an operation: the view of node.h over memory of its own.
class HeldNode : public IndexNode {
 public:
  HeldNode();
  ~HeldNode();
  HeldNode(const HeldNode&) = delete;
  HeldNode& operator=(const HeldNode&) = delete;

  FileControlBlock* index = nullptr;
  // Prefix room, node image and slack for one pending entry.
  std::uint8_t* memory() { return memory_.data(); }
  void prepare(FileControlBlock& file, const IndexGeometry& geometry);

 private:
  std::vector<std::uint8_t> memory_;
};

// Access modes of read_node: 0 search, 1 neighbour update, 2 update.
enum NodeAccess : int { kAccessSearch = 0, kAccessNeighbour = 1, kAccessUpdate = 2 };

// Reads the node at position into node: MOLBA_OK, or the error (MOLBA_ERR_BEYOND_INDEX_END beyond
// the logical end, MOLBA_ERR_FOREIGN_NODE a node of another member, read errors). Position 0
// is internal error 237; a node whose counts or entries cannot be right is internal error
// 232 (a shared file's node is read again first, in case another program
// was writing it).
std::int16_t read_node(int mode, std::uint32_t position, FileControlBlock& index, const IndexGeometry& geometry,
                       HeldNode& node);

// As read_node for an operation that only reads and holds one node at a time: node is the
// cache buffer's own view, valid until the next node is read. The view keeps its cursor
// from operation to operation while the image stays unchanged, so stepping along a leaf
// continues decoding where the last step stopped; it must not be changed. known: a buffer
// that held the node before, tried first (node_cache.h's node_lookup).
std::int16_t view_node(int mode, std::uint32_t position, FileControlBlock& index, const IndexGeometry& geometry,
                       IndexNode*& node, NodeBuffer* known = nullptr);

// As read_node without judging counts and entries, for the integrity check, which reports
// what it finds instead of stopping; a node of another member is still 69.
std::int16_t read_node_as_stored(std::uint32_t position, FileControlBlock& index, const IndexGeometry& geometry,
                                 HeldNode& node);

// Makes node an empty node of the index at position, of the given kind.
void init_node(HeldNode& node, FileControlBlock& index, const IndexGeometry& geometry, std::uint32_t position,
               bool leaf);

// Sets the entry count and writes the node at once: 0 or the write error. With
// release_lock the node's lock is given back after a successful write.
std::int16_t write_node(HeldNode& node, int entry_count, bool release_lock);

// Counts the nodes one operation visits and the times it starts again from the root; more
// than a sound index can cause (links forming a cycle, a root marked free) is internal
// error `fatal`.
class VisitBudget {
 public:
  VisitBudget(const FileControlBlock& index, int fatal);
  void spend();
  void restart();

 private:
  const FileControlBlock& index_;
  std::uint64_t extent_;  // numrec + 1 and the node size when the operation began
  std::uint16_t node_size_;
  std::uint64_t left_;
  std::uint64_t spent_ = 0;
  int restarts_ = 0;
  int fatal_;
  bool bounded_ = false;
  bool measured_ = false;
};

}  // namespace molbawin
