#include "search.h"

#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "instance.h"
#include "key_bytes.h"
#include "node_cache.h"
#include "node_io.h"
#include "search_node.h"

namespace molbawin {
namespace {

constexpr int kPastTheEnd = -2;
constexpr int kPredecessorRetries = 10;

// The root position, from a fresh header for a shared file; 0 for an empty index or when
// the header cannot be read (error_code tells).
std::uint32_t root_of(FileControlBlock& index) {
  if (index.is_shared() && read_header(index) != MOLBA_OK) return 0;
  return index.header.rootnode;
}

void copy_key(IndexNode& node, int slot, std::uint8_t* to) {
  std::memcpy(to, entry_key(node, slot), node.geometry->key_length);
}

// The current position was just taken from node, a view of the node cache, and current_key
// is its slot's key: while the view is not built again (its image is unchanged), the
// position designates current_key without comparing them.
void prove_position(FileControlBlock& index, const IndexNode& node) {
  index.position_buffer = node.cache_buffer;
  index.position_view = node.cache_buffer != nullptr ? node.cache_buffer->view_number : 0;
  index.proven_node = index.current_node;
  index.proven_slot = index.current_slot;
}

void forget_proof(FileControlBlock& index) {
  index.position_buffer = nullptr;
  index.position_view = 0;
}

// Whether node, the view of the current node, is still the one the current position was
// taken from.
bool position_proven(const FileControlBlock& index, const IndexNode& node) {
  const NodeBuffer* buffer = node.cache_buffer;
  return buffer != nullptr && buffer == index.position_buffer && buffer->view_number == index.position_view &&
         index.proven_node == index.current_node && index.proven_slot == index.current_slot;
}

// A key of the current leaf becomes the current key.
std::uint32_t take_current(FileControlBlock& index, IndexNode& node, int slot, std::uint8_t* found_key) {
  const std::uint8_t* key = entry_key(node, slot);
  copy_bytes(found_key, key, node.geometry->key_length);
  copy_bytes(index.current_key(), key, node.geometry->key_length);
  index.current_node = node.position;
  index.current_slot = static_cast<std::int16_t>(slot);
  prove_position(index, node);
  return key_pointer(node, key);
}

NodeSearchMode leaf_mode(DescentMode mode) {
  switch (mode) {
    case DescentMode::equal:
    case DescentMode::less_equal:
    case DescentMode::less:
      return NodeSearchMode::equal;
    default:
      return NodeSearchMode::successor;
  }
}

enum class Walk { found, restart, failed };

// Reads position into node for a walk along a level: a free node means the walk has to
// start again from the root.
Walk step_to(std::uint32_t position, FileControlBlock& index, const IndexGeometry& g, IndexNode*& node,
             VisitBudget& budget) {
  budget.spend();
  if (view_node(kAccessSearch, position, index, g, node) != MOLBA_OK) return Walk::failed;
  return node->header.is_free() ? Walk::restart : Walk::found;
}

// From the search slot of a leaf, one entry on along the leaf level (direction 1 right,
// -1 left): slot becomes that entry's, or kPastTheEnd at the end of the level.
Walk step_along_leaves(FileControlBlock& index, const IndexGeometry& g, int direction, IndexNode*& node, int& slot,
                       VisitBudget& budget) {
  SearchRegisters& r = current().search;
  int s = r.search_slot + direction;
  while (direction > 0 ? s > node->header.entry_count : s < 1) {
    r.search_node = direction > 0 ? node->header.right_link : node->header.left_link;
    if (r.search_node == 0) {
      slot = kPastTheEnd;
      return Walk::found;
    }
    const Walk walk = step_to(r.search_node, index, g, node, budget);
    if (walk != Walk::found) return walk;
    s = direction > 0 ? 1 : node->header.entry_count;
  }
  slot = s;
  r.search_slot = static_cast<std::int16_t>(s);
  return Walk::found;
}

// Descends from the root to the leaf where target belongs and searches it in mode: the
// slot found, or kPastTheEnd; Walk::failed when a read failed.
Walk descend(FileControlBlock& index, const IndexGeometry& g, const std::uint8_t* target, DescentMode mode,
             IndexNode*& node, int& slot, VisitBudget& budget) {
  SearchRegisters& r = current().search;
  std::uint32_t p = root_of(index);
  if (p == 0) {
    r.search_slot = 0;
    slot = kPastTheEnd;
    return current().error_code == MOLBA_OK ? Walk::found : Walk::failed;
  }
  for (;;) {
    budget.spend();
    r.search_node = p;
    if (view_node(kAccessSearch, p, index, g, node) != MOLBA_OK) return Walk::failed;
    rewind_cursor(*node);
    if (node->header.is_leaf() && !node->header.is_free()) break;
    const int result = search_in_node(*node, r, target, NodeSearchMode::locate);
    if (result == kNodeFreed) return Walk::restart;
    if (result == kNotHere) internal_error(214);
    p = result == kGoRight ? node->header.right_link : child_pointer(*node, result);
    if (p == 0) internal_error(215);
  }
  int result = search_in_node(*node, r, target, leaf_mode(mode));
  while (result == kGoRight) {
    r.search_node = node->header.right_link;
    if (r.search_node == 0) internal_error(215);
    budget.spend();
    if (view_node(kAccessSearch, r.search_node, index, g, node) != MOLBA_OK) return Walk::failed;
    rewind_cursor(*node);
    result = search_in_node(*node, r, target, leaf_mode(mode));
  }
  if (result == kNodeFreed) return Walk::restart;
  slot = result;

  if (mode == DescentMode::greater && result >= 1 && r.search_cmp == 0) {
    return step_along_leaves(index, g, 1, node, slot, budget);
  }
  if (mode == DescentMode::less || (mode == DescentMode::less_equal && result == kNotHere)) {
    return step_along_leaves(index, g, -1, node, slot, budget);
  }
  return Walk::found;
}

// From a leaf, on to the nearest leaf in the walk's direction that holds keys; node keeps
// the last leaf read when none does.
Walk skip_empty_leaves(FileControlBlock& index, const IndexGeometry& g, bool last, IndexNode*& node,
                       VisitBudget& budget) {
  while (node->header.entry_count == 0) {
    const std::uint32_t p = last ? node->header.left_link : node->header.right_link;
    if (p == 0) return Walk::found;
    const Walk walk = step_to(p, index, g, node, budget);
    if (walk != Walk::found) return walk;
  }
  return Walk::found;
}

// Walks from the root down the first (or, with `last`, the last) edge of the tree to the
// nearest leaf that holds keys; Walk::failed also for an empty index (error_code tells the
// two apart).
Walk descend_edge(FileControlBlock& index, const IndexGeometry& g, bool last, IndexNode*& node, VisitBudget& budget) {
  const int fatal = last ? 213 : 212;
  for (std::uint32_t p = root_of(index); p != 0;) {
    const Walk walk = step_to(p, index, g, node, budget);
    if (walk != Walk::found) return walk;
    // A split whose separator has not reached the parent yet left the last keys further right.
    if (last && node->header.right_link != 0) {
      p = node->header.right_link;
      continue;
    }
    if (node->header.is_leaf()) return skip_empty_leaves(index, g, last, node, budget);
    if (node->header.entry_count == 0) internal_error(fatal);
    p = child_pointer(*node, last ? node->header.entry_count : 1);
    if (p == 0) internal_error(fatal);
  }
  return Walk::failed;
}

// The first (or, with `last`, the last) key of the index becomes the current key.
std::uint32_t end_key(FileControlBlock& index, std::uint8_t* found_key, bool last) {
  const IndexGeometry g = index_geometry(index);
  VisitBudget budget(index, last ? 213 : 212);
  IndexNode* node = nullptr;
  Walk walk;
  while ((walk = descend_edge(index, g, last, node, budget)) == Walk::restart) budget.restart();
  if (walk == Walk::found && node->header.entry_count > 0) {
    return take_current(index, *node, last ? node->header.entry_count : 1, found_key);
  }
  index.current_node = 0;
  index.current_slot = 0;
  return 0;
}

// Whether the current position still designates current_key; node then holds its leaf.
// The position is stale when the leaf went to another index (MOLBA_ERR_FOREIGN_NODE), was freed or changed.
enum class Position { valid, stale, failed };

Position read_position(FileControlBlock& index, const IndexGeometry& g, IndexNode*& node) {
  const std::int16_t error = view_node(kAccessSearch, index.current_node, index, g, node, index.position_buffer);
  if (error == MOLBA_ERR_FOREIGN_NODE) {
    clear_error();
    return Position::stale;
  }
  if (error != MOLBA_OK) return Position::failed;
  if (node->header.is_free() || index.current_slot < 1 || index.current_slot > node->header.entry_count) {
    return Position::stale;
  }
  if (position_proven(index, *node)) return Position::valid;
  const bool same = compare_keys(entry_key(*node, index.current_slot), index.current_key(), g.key_length) == 0;
  return same ? Position::valid : Position::stale;
}

}  // namespace

namespace {

// search_index, leaving in node the view the key was found in.
std::uint32_t search_view(FileControlBlock& index, const std::uint8_t* target, DescentMode mode,
                          std::uint8_t* found_key, IndexNode*& node) {
  SearchRegisters& r = current().search;
  r.search_node = 0;
  r.found_node = 0;
  if (check_index_usable(index) != MOLBA_OK) return 0;
  const IndexGeometry g = index_geometry(index);
  VisitBudget budget(index, 215);
  int slot = kPastTheEnd;
  Walk walk;
  while ((walk = descend(index, g, target, mode, node, slot, budget)) == Walk::restart) budget.restart();
  if (walk == Walk::failed) return 0;
  if (index.header.rootnode == 0) return 0;
  r.found_node = r.search_node;
  if (slot < 1) return 0;
  if (found_key != nullptr) copy_key(*node, slot, found_key);
  return entry_pointer(*node, slot);
}

}  // namespace

std::uint32_t search_index(FileControlBlock& index, const std::uint8_t* target, DescentMode mode,
                           std::uint8_t* found_key) {
  IndexNode* node = nullptr;
  return search_view(index, target, mode, found_key, node);
}

std::uint32_t equal_key(FileControlBlock& index, const std::uint8_t* target) {
  IndexNode* node = nullptr;
  const std::uint32_t recbyt = search_view(index, target, DescentMode::equal, nullptr, node);
  if (recbyt != 0) std::memcpy(index.current_key(), target, index.header.keylen);
  index.current_slot = current().search.search_slot;
  index.current_node = current().search.found_node;
  if (recbyt != 0) {
    prove_position(index, *node);
  } else {
    forget_proof(index);
  }
  return recbyt;
}

std::uint32_t find_key(FileControlBlock& index, const std::uint8_t* target, DescentMode mode, std::uint8_t* found_key) {
  IndexNode* node = nullptr;
  const std::uint32_t recbyt = search_view(index, target, mode, found_key, node);
  if (recbyt != 0) {
    index.current_slot = current().search.search_slot;
    index.current_node = current().search.found_node;
    std::memcpy(index.current_key(), found_key, index.header.keylen);
    prove_position(index, *node);
  }
  return recbyt;
}

std::uint32_t first_key(FileControlBlock& index, std::uint8_t* found_key) { return end_key(index, found_key, false); }

std::uint32_t last_key(FileControlBlock& index, std::uint8_t* found_key) { return end_key(index, found_key, true); }

// A shared index's header is read first: it tells whether the cached nodes are current.
std::uint32_t next_key(FileControlBlock& index, std::uint8_t* found_key) {
  if (index.current_node == 0) return 0;
  if (index.is_shared() && read_header(index) != MOLBA_OK) return 0;
  const IndexGeometry g = index_geometry(index);
  VisitBudget budget(index, 215);
  IndexNode* node = nullptr;
  const Position position = read_position(index, g, node);
  if (position == Position::failed) return 0;
  if (position == Position::valid) {
    int s = index.current_slot + 1;
    for (;;) {
      if (s <= node->header.entry_count) return take_current(index, *node, s, found_key);
      const std::uint32_t here = index.current_node;
      const std::uint16_t count = node->header.entry_count;
      index.current_node = node->header.right_link;
      index.current_slot = 0;
      if (index.current_node == 0) {
        index.current_node = here;
        index.current_slot = static_cast<std::int16_t>(count);
        return 0;
      }
      budget.spend();
      if (view_node(kAccessSearch, index.current_node, index, g, node) != MOLBA_OK) return 0;
      if (node->header.is_free()) break;
      s = 1;
    }
  }
  std::uint8_t target[kMaxKeyLength];
  std::memcpy(target, index.current_key(), g.key_length);
  return find_key(index, target, DescentMode::greater, found_key);
}

std::uint32_t previous_key(FileControlBlock& index, std::uint8_t* found_key) {
  if (index.current_node != 0 && index.is_shared() && read_header(index) != MOLBA_OK) return 0;
  const IndexGeometry g = index_geometry(index);
  VisitBudget budget(index, 215);
  IndexNode* node = nullptr;
  for (;;) {
    if (index.current_node == 0) return 0;
    const Position position = read_position(index, g, node);
    if (position == Position::failed) return 0;
    if (position == Position::stale) {
      std::uint8_t target[kMaxKeyLength];
      std::memcpy(target, index.current_key(), g.key_length);
      return find_key(index, target, DescentMode::less, found_key);
    }
    int retries = kPredecessorRetries;
    bool again = false;
    std::uint32_t came_from = index.current_node;
    while (!again) {
      const int s = index.current_slot - 1;
      if (s >= 1) return take_current(index, *node, s, found_key);
      index.current_node = node->header.left_link;
      if (index.current_node == 0) {
        index.current_node = came_from;
        index.current_slot = 1;
        return 0;
      }
      budget.spend();
      if (view_node(kAccessSearch, index.current_node, index, g, node) != MOLBA_OK) return 0;
      if (node->header.is_free()) {
        budget.restart();
        again = true;
      } else if (node->header.right_link != came_from) {
        // A split has put a new node between the two: look again from where we came.
        if (retries == 0) {
          set_error(34);
          return 0;
        }
        --retries;
        index.current_node = came_from;
        budget.spend();
        if (view_node(kAccessSearch, came_from, index, g, node) != MOLBA_OK) return 0;
        again = node->header.is_free();
      } else {
        index.current_slot = static_cast<std::int16_t>(node->header.entry_count + 1);
        came_from = index.current_node;
      }
    }
  }
}

}  // namespace molbawin
