#include "insert_split.h"

#include <array>
#include <cstring>
#include <utility>

#include "errors.h"
#include "extend_file.h"
#include "file_io.h"
#include "insert.h"
#include "instance.h"
#include "locks.h"
#include "node_cache.h"
#include "node_split.h"
#include "record_space.h"
#include "search_node.h"

namespace molbawin {
namespace {

enum Purpose { kForSplit = 0, kForFirstLeaf = 1, kForNewRoot = 2 };

constexpr std::uint16_t kMarkFreeSpaceNode = 0xFBBF;

using Key = std::array<std::uint8_t, kMaxKeyLength>;

// Releases a node lock on a path that is already failing; the first error is kept.
std::int16_t fail_unlocking(std::int16_t error, std::uint32_t position, FileControlBlock& index) {
  unlock_node(position, index);
  return set_error(error);
}

// A new node at the end of the file, locked, empty, at new_node_pos. For a split the header
// lock is taken and given back here; for a first leaf it stays held on success (create_root
// releases it); for a new root the caller holds it.
std::int16_t allocate_node(FileControlBlock& index, const IndexGeometry& g, Purpose purpose, HeldNode& node) {
  const bool header_locked_here = purpose != kForNewRoot;
  std::int16_t error = MOLBA_OK;
  if (header_locked_here) {
    error = lock_header(index);
    if (error != MOLBA_OK) return set_error(error);
    error = refresh_index_header(index);
  }
  auto give_back_header = [&] {
    if (header_locked_here) unlock_header(index);
  };
  if (error == MOLBA_OK && purpose == kForFirstLeaf && index.header.rootnode != 0) error = kRootExists;
  if (error != MOLBA_OK) {
    give_back_header();
    return set_error(error);
  }
  FileControlBlock& host = index.physical();
  // The first index of a file has its header lock on the byte of the file's space lock;
  // held already, it guards the space as well (a second lock of one byte is refused).
  const bool own_space_lock = !(index.is_index() && index.header.member == 0 && host.header.hdrpos < g.node_size);
  if (own_space_lock) error = lock_space(index);
  if (error != MOLBA_OK) {
    give_back_header();
    return set_error(error);
  }
  auto give_back_space = [&] { return own_space_lock ? unlock_space(index) : MOLBA_OK; };
  if (&host != &index) error = refresh_index_header(host);
  if (error != MOLBA_OK) {
    give_back_space();
    give_back_header();
    return set_error(error);
  }
  std::uint32_t extra = 0;
  if (host.is_variable()) extra = kBlockHeaderSize;
  if (host.header.superid != 0) extra = kNodePrefixRoom;
  const std::uint32_t space = extend_file(host, g.node_size + extra, 0);
  error = space == 0 ? current().error_code : MOLBA_OK;
  if (error == MOLBA_OK && host.is_variable()) {
    error = write_block_header(host, space, kMarkFreeSpaceNode, g.node_size + kBlockHeaderSize, g.node_size);
  }
  if (error == MOLBA_OK) error = write_header_prefix(host);
  const std::int16_t unlocked = give_back_space();
  if (error == MOLBA_OK) error = unlocked;
  if (error != MOLBA_OK || purpose == kForSplit) give_back_header();
  if (error != MOLBA_OK) return set_error(error);
  const std::uint32_t position = space + extra;
  error = lock_node(position, index);
  if (error != MOLBA_OK) {
    if (purpose == kForFirstLeaf) unlock_header(index);
    return set_error(error);
  }
  init_node(node, index, g, position, true);
  current().new_node_pos = position;
  return MOLBA_OK;
}

// The split proper: entries of the overfull node move right from the split slot, the new
// node is linked into its level and both are written. The separator goes to separator.
std::int16_t split_node(FileControlBlock& index, const IndexGeometry& g, HeldNode& left, HeldNode& right,
                        const Key& saved_high, std::uint16_t rule, std::uint8_t* separator, VisitBudget& budget) {
  const bool leaf = left.header.is_leaf();
  const int n = left.header.entry_count + 1;
  set_node_kind(right, leaf);
  const int t = choose_split_slot(left, n, rule);
  move_upper_entries(left, right, t, n, separator);
  const std::uint32_t new_position = right.position;
  if (leaf) {
    std::memcpy(high_key(right), saved_high.data(), g.key_length);
    std::memcpy(high_key(left), separator, g.key_length);
  }
  right.header.right_link = left.header.right_link;
  right.header.left_link = leaf ? left.position : 0;
  left.header.right_link = new_position;
  std::int16_t error = write_node(right, right.header.entry_count, false);
  if (error == MOLBA_OK) error = write_node(left, t, false);
  const std::uint32_t neighbour = right.header.right_link;
  if (error == MOLBA_OK && leaf && neighbour != 0) {
    // The old right neighbour's left link now names the new node.
    budget.spend();
    HeldNode far;
    error = lock_node(neighbour, index);
    if (error == MOLBA_OK) {
      error = read_node(kAccessNeighbour, neighbour, index, g, far);
      if (error == MOLBA_OK) {
        far.header.left_link = new_position;
        error = write_node(far, far.header.entry_count, true);
      } else {
        unlock_node(neighbour, index);
      }
    }
  }
  const std::int16_t unlocked = unlock_node(new_position, index);
  return set_error(error != MOLBA_OK ? error : unlocked);
}

// The node from which the way down to key leads to child, 0 when the way passes it by or a
// read fails (error_code tells).
std::uint32_t parent_on_way_down(FileControlBlock& index, const IndexGeometry& g, std::uint32_t root,
                                 const std::uint8_t* key, std::uint32_t child) {
  VisitBudget budget(index, 9495);
  SearchRegisters way;
  for (std::uint32_t p = root; p != 0;) {
    budget.spend();
    IndexNode* node = nullptr;
    if (view_node(kAccessSearch, p, index, g, node) != MOLBA_OK) return 0;
    if (node->header.is_leaf() || node->header.is_free()) break;
    rewind_cursor(*node);
    const int result = search_in_node(*node, way, key, NodeSearchMode::locate);
    if (result == kGoRight) {
      p = node->header.right_link;
      continue;
    }
    if (result < 1) break;
    const std::uint32_t below = child_pointer(*node, result);
    if (below == child) return p;
    p = below;
  }
  return 0;
}

// For the locked node at position, just split, with no parent on the recorded path: while
// the header names it the root, a new root goes over it and its right half (parent stays 0;
// the result is create_root's). Otherwise another program has grown the tree over it, by one
// level or more, and parent is the node that leads to it from the root. Until that program
// has linked in the node (its split may still be under way), the way down passes it by;
// that is waited out as a lock is.
std::int16_t climb_from_top(FileControlBlock& index, const IndexGeometry& g, std::uint32_t position,
                            std::uint32_t new_position, const std::uint8_t* separator, std::uint32_t& parent) {
  parent = 0;
  for (int attempt = 0;; ++attempt) {
    std::int16_t error = lock_header(index);
    if (error == MOLBA_OK) {
      error = refresh_index_header(index);
      if (error != MOLBA_OK) unlock_header(index);
    }
    if (error != MOLBA_OK) return fail_unlocking(error, position, index);
    if (index.header.rootnode == position) {
      unlock_node(position, index);
      return create_root(index, g, position, new_position, separator);
    }
    const std::uint32_t root = index.header.rootnode;
    unlock_header(index);
    parent = parent_on_way_down(index, g, root, separator, position);
    if (parent != 0) return MOLBA_OK;
    if (current().error_code != MOLBA_OK) return fail_unlocking(current().error_code, position, index);
    if (attempt == kLockRetries || !index.uses_locks()) {
      unlock_node(position, index);
      internal_error(9495);
    }
    wait_for_holder(attempt);
  }
}

}  // namespace

bool fits_in_node(const IndexNode& node, int entry_count) {
  return node.header.bytes_used <= node.max_bytes && static_cast<std::size_t>(entry_count) <= node.max_count;
}

std::int16_t create_root(FileControlBlock& index, const IndexGeometry& g, std::uint32_t left, std::uint32_t right,
                         const std::uint8_t* key) {
  HeldNode node;
  std::int16_t error = allocate_node(index, g, right == 0 ? kForFirstLeaf : kForNewRoot, node);
  if (error != MOLBA_OK) {
    if (right != 0) unlock_header(index);
    return set_error(error);
  }
  const bool leaf = right == 0;
  bool node_locked = true;
  set_node_kind(node, leaf);
  SearchRegisters first;
  insert_entry(node, first, key, left);
  error = refresh_index_header(index);
  const FileHeader before = index.header;
  if (error == MOLBA_OK) {
    const std::uint32_t position = current().new_node_pos;
    int count = 1;
    if (leaf) {
      std::memset(high_key(node), 0xFF, g.key_length);
      index.header.firstleaf = position;
    } else {
      Key all_ones;
      all_ones.fill(0xFF);
      entry_key(node, 1);
      insert_entry(node, first, all_ones.data(), right);
      count = 2;
    }
    error = write_node(node, count, true);
    if (error == MOLBA_OK) {
      node_locked = false;
      index.header.rootnode = position;
      error = write_header(index);
    }
    // A failed call leaves the index as it was; a node written stays unused.
    if (error != MOLBA_OK) index.header = before;
  }
  if (node_locked) unlock_node(node.position, index);
  const std::int16_t unlocked = unlock_header(index);
  return set_error(error != MOLBA_OK ? error : unlocked);
}

std::int16_t insert_into_node(FileControlBlock& index, const IndexGeometry& g, HeldNode& start,
                              const std::uint8_t* first_key, std::uint32_t first_pointer, std::uint16_t rule,
                              bool& split) {
  IsamInstance& instance = current();
  split = false;
  VisitBudget budget(index, 9495);
  HeldNode spare_a;
  HeldNode spare_b;
  HeldNode* node = &start;
  HeldNode* parent = &spare_a;
  HeldNode* right = &spare_b;
  Key key;
  std::memcpy(key.data(), first_key, g.key_length);
  std::uint32_t pointer = first_pointer;
  for (;;) {
    SearchRegisters at = instance.search;
    const int s = at.search_slot;
    if (s == 0 || s > node->header.entry_count) at.search_cmp = 0;
    const int h = s == 0 ? 1 : s;
    const bool leaf = node->header.is_leaf();
    Key saved_high;
    if (leaf) std::memcpy(saved_high.data(), high_key(*node), g.key_length);
    insert_entry(*node, at, key.data(), pointer);
    const int n = node->header.entry_count + 1;
    if (fits_in_node(*node, n)) return set_error(write_node(*node, n, true));
    split = true;

    std::int16_t error = allocate_node(index, g, kForSplit, *right);
    if (error != MOLBA_OK) {
      // Undo the insertion in memory; nothing was written.
      node->header.entry_count = static_cast<std::uint16_t>(n);
      entry_key(*node, h);
      remove_entry(*node);
      if (leaf) std::memcpy(high_key(*node), saved_high.data(), g.key_length);
      return fail_unlocking(error, node->position, index);
    }
    Key separator;
    error = split_node(index, g, *node, *right, saved_high, rule, separator.data(), budget);
    if (error != MOLBA_OK) return fail_unlocking(error, node->position, index);
    const std::uint32_t new_position = right->position;
    key = separator;
    pointer = node->position;

    std::uint32_t candidate = 0;
    if (instance.path_depth > 0) candidate = instance.path_stack[--instance.path_depth];
    if (candidate == 0) {
      error = climb_from_top(index, g, node->position, new_position, separator.data(), candidate);
      if (candidate == 0) return error;
    }

    budget.spend();
    error = lock_node(candidate, index);
    if (error != MOLBA_OK) return fail_unlocking(error, node->position, index);
    error = read_node(kAccessUpdate, candidate, index, g, *parent);
    if (error != MOLBA_OK) {
      unlock_node(candidate, index);
      return fail_unlocking(error, node->position, index);
    }
    error = move_right(key.data(), *parent, budget);
    if (error != MOLBA_OK) return fail_unlocking(error, node->position, index);
    if (parent->header.is_leaf()) internal_error(9495);
    const int slot = instance.search.search_slot;
    if (slot < 1 || slot > parent->header.entry_count) internal_error(9495);
    const std::uint32_t led_to = entry_pointer(*parent, slot);
    if (led_to != node->position) pointer = led_to;
    unlock_node(node->position, index);
    // The entry that led to the left half (its key is the old high key) now leads to the
    // right half; the separator goes in just before it.
    set_cursor_pointer(*parent, new_position);
    std::swap(node, parent);
  }
}

}  // namespace molbawin
