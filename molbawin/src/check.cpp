/*
 * Verifies an index tree from the root down to the leaves, adding report lines for what does not
 * fit and keeping the first error code as the result. run() drives the walk: check_level follows
 * the right links across one level, and check_node tests each node and, in non-leaf nodes, records
 * a key range for every child. Once the next level has been walked, check_children compares those
 * ranges with the summaries its nodes left. The set of visited nodes, the summaries and the key
 * total build up over the whole walk, so one checker object serves a single check.
 */
#include "check.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "check_interrupted.h"
#include "errors.h"
#include "file_io.h"
#include "molbawin.h"
#include "node_io.h"

namespace molbawin {
namespace {

// Level 12 is reported instead of walked, which bounds the loop in run().
constexpr int kMostLevels = 11;

using Key = std::string;

// A parent entry: the child it leads to and the range of keys the child may hold.
struct ChildEntry {
  std::uint32_t child = 0;
  // False for slot 1 of a node: the node itself holds no key that bounds its first child from
  // below.
  bool has_low = false;
  Key low;   // keys must be greater
  Key high;  // keys must not be greater
};

// Outlives the node buffer, which check_level reuses for the next node; first and last stay empty
// when count is 0.
struct NodeSummary {
  std::uint16_t count = 0;
  Key first;
  Key last;
};

class IndexChecker {
 public:
  IndexChecker(FileControlBlock& index, std::string& report)
      : index_(index), geometry_(index_geometry(index)), report_(report) {}

  std::int16_t run();

 private:
  void problem(std::int16_t code, std::uint32_t position, const std::string& text) {
    if (first_ == MOLBA_OK) first_ = code;
    char line[96];
    std::snprintf(line, sizeof line, "index node 0x%lx: ", static_cast<unsigned long>(position));
    report_ += line + text + "\n";
  }

  // Copies the key at its full length, zero bytes included. std::string compares chars as unsigned
  // bytes, so 0xFF sorts above 0x7F.
  Key key_of(IndexNode& node, int slot) {
    return Key(reinterpret_cast<const char*>(entry_key(node, slot)), geometry_.key_length);
  }

  bool all_ones(const Key& key) const { return key == Key(geometry_.key_length, '\xff'); }

  // Walks one level from its leftmost node; false when the walk cannot go on.
  bool check_level(std::uint32_t leftmost, bool& leaf_level, std::vector<ChildEntry>& children,
                   std::vector<std::uint32_t>& level);
  bool check_node(HeldNode& node, std::uint32_t left_neighbour, Key& previous, std::vector<ChildEntry>& children);
  void check_children(const std::vector<ChildEntry>& children, const std::vector<std::uint32_t>& level);

  FileControlBlock& index_;
  const IndexGeometry geometry_;
  std::string& report_;
  std::int16_t first_ = MOLBA_OK;
  // Spans all levels, so a link back to an upper level is caught as well as a loop within one.
  std::set<std::uint32_t> seen_;
  std::map<std::uint32_t, NodeSummary> summaries_;
  std::uint64_t keys_found_ = 0;
};

// False ends the walk; wrong key order, left links and zero pointers are reported but let it go
// on. previous carries the greatest key or leaf high key met so far from node to node and is empty
// before the first key of a level.
bool IndexChecker::check_node(HeldNode& node, std::uint32_t left_neighbour, Key& previous,
                              std::vector<ChildEntry>& children) {
  const std::uint32_t at = node.position;
  if (node.header.is_free()) {
    problem(MOLBA_ERR_TREE_SHAPE, at, "node is marked free but still linked");
    return false;
  }
  // The counts must be tested first: the later steps visit entry_count slots and would leave the
  // node if it were wrong.
  if (!node_counts_are_sound(node)) {
    problem(MOLBA_ERR_NODE_COUNTS, at,
            "entry count " + std::to_string(node.header.entry_count) + " and bytes_used " +
                std::to_string(node.header.bytes_used) + " do not fit the node");
    return false;
  }
  if (!entries_are_well_formed(node)) {
    problem(MOLBA_ERR_NODE_ENTRIES, at, "compressed entries do not decode");
    return false;
  }
  const bool leaf = node.header.is_leaf();
  const std::uint32_t expected_left = leaf ? left_neighbour : 0;
  if (node.header.left_link != expected_left)
    problem(MOLBA_ERR_TREE_SHAPE, at, "left link does not name the left neighbour");
  NodeSummary summary;
  summary.count = node.header.entry_count;
  const Key high = leaf ? Key(reinterpret_cast<const char*>(high_key(node)), geometry_.key_length) : Key();
  for (int slot = 1; slot <= node.header.entry_count; ++slot) {
    const Key key = key_of(node, slot);
    const std::uint32_t pointer = entry_pointer(node, slot);
    if (!previous.empty() && key <= previous)
      problem(MOLBA_ERR_KEY_ORDER, at, "key of slot " + std::to_string(slot) + " out of order");
    if (leaf && key > high)
      problem(MOLBA_ERR_KEY_ORDER, at, "key of slot " + std::to_string(slot) + " above the high key");
    if (pointer == 0)
      problem(MOLBA_ERR_ZERO_KEY_POSITION, at, "slot " + std::to_string(slot) + " points to position 0");
    if (!leaf) {
      ChildEntry child;
      child.child = pointer;
      // For slot 1, previous is empty or comes from the left neighbour, so no lower bound is set.
      // A node with keys 10 and 20 gives its children the ranges "up to 10" and "above 10, up to
      // 20".
      child.has_low = slot > 1;
      if (child.has_low) child.low = previous;
      child.high = key;
      children.push_back(child);
    }
    if (slot == 1) summary.first = key;
    summary.last = key;
    previous = key;
  }
  if (leaf) {
    keys_found_ += node.header.entry_count;
    if (!previous.empty() && high < previous) problem(MOLBA_ERR_KEY_ORDER, at, "high key below the last key");
    // The next leaf must start above this high key, not just above the last key: after last key 40
    // and high key 50, a 45 in the next leaf is out of order.
    previous = std::max(previous, high);
    if (node.header.right_link == 0 && !all_ones(high))
      problem(MOLBA_ERR_KEY_ORDER, at, "last leaf's high key is not all 0xFF");
  } else if (node.header.right_link == 0 && (summary.count == 0 || !all_ones(summary.last))) {
    // An empty rightmost node ends up here too, as it has no last entry to compare.
    problem(MOLBA_ERR_KEY_ORDER, at, "last entry of the level is not all 0xFF");
  }
  summaries_[at] = summary;
  return true;
}

bool IndexChecker::check_level(std::uint32_t leftmost, bool& leaf_level, std::vector<ChildEntry>& children,
                               std::vector<std::uint32_t>& level) {
  HeldNode node;
  std::uint32_t position = leftmost;
  std::uint32_t left = 0;
  Key previous;
  bool first = true;
  while (position != 0) {
    // Inserted before the node is read, so circular right links end the walk here.
    if (!seen_.insert(position).second) {
      problem(MOLBA_ERR_TREE_SHAPE, position, "node met twice");
      return false;
    }
    const std::int16_t error = read_node_as_stored(position, index_, geometry_, node);
    if (error != MOLBA_OK) {
      problem(error, position, "cannot be read (error " + std::to_string(error) + ")");
      return false;
    }
    if (first) {
      leaf_level = node.header.is_leaf();
    } else if (node.header.is_leaf() != leaf_level) {
      problem(MOLBA_ERR_TREE_SHAPE, position, "leaf and non-leaf nodes on one level");
      return false;
    }
    first = false;
    if (!check_node(node, left, previous, children)) return false;
    level.push_back(position);
    left = position;
    position = node.header.right_link;
  }
  return true;
}

// next moves forward only, so both lists must run in the same order. With level A, B, C, the
// children A, C match and B is passed over; the children B, A fail at A.
void IndexChecker::check_children(const std::vector<ChildEntry>& children, const std::vector<std::uint32_t>& level) {
  std::size_t next = 0;
  for (const ChildEntry& entry : children) {
    while (next < level.size() && level[next] != entry.child) ++next;
    if (next == level.size()) {
      problem(MOLBA_ERR_TREE_SHAPE, entry.child, "child not on the level below, or out of its order");
      return;
    }
    // The lookup finds an existing summary, since check_level lists a node only after check_node
    // has stored one.
    const NodeSummary& child = summaries_[entry.child];
    if (child.count == 0) continue;
    // The lower bound is exclusive and the upper inclusive: for a range from 10 to 20, a first key
    // of 10 fails while a last key of 20 passes.
    if ((entry.has_low && child.first <= entry.low) || child.last > entry.high) {
      problem(MOLBA_ERR_CHILD_RANGE, entry.child, "keys outside the range of the parent entry");
    }
  }
}

std::int16_t IndexChecker::run() {
  if (!geometry_is_sound(geometry_)) {
    problem(MOLBA_ERR_KEY_TOO_LARGE, 0, "index parameters cannot describe nodes");
    return first_;
  }
  if (index_.is_shared() && read_header(index_) != MOLBA_OK) {
    problem(current().error_code, 0, "header cannot be read");
    return first_;
  }
  // A root of 0 skips the walk, and keycount is then compared with zero keys found.
  std::uint32_t leftmost = index_.header.rootnode;
  std::vector<ChildEntry> parents;
  for (int depth = 1; leftmost != 0; ++depth) {
    if (depth > kMostLevels) {
      problem(MOLBA_ERR_TREE_SHAPE, leftmost, "more levels than a descent can record");
      return first_;
    }
    bool leaf_level = false;
    std::vector<ChildEntry> children;
    std::vector<std::uint32_t> level;
    if (!check_level(leftmost, leaf_level, children, level)) return first_;
    if (!parents.empty()) check_children(parents, level);
    if (leaf_level) break;
    if (children.empty()) {
      problem(MOLBA_ERR_TREE_SHAPE, leftmost, "non-leaf level without children");
      return first_;
    }
    leftmost = children.front().child;
    parents = std::move(children);
  }
  // An interrupted operation adds its line but leaves first_ alone, so the check can still return
  // MOLBA_OK.
  const std::string leftover = interrupted_key_count(index_.header.keycount, keys_found_);
  if (!leftover.empty()) {
    report_ += leftover;
  } else if (keys_found_ != index_.header.keycount) {
    problem(
        MOLBA_ERR_KEY_NOT_FOUND, index_.header.rootnode,
        "keycount " + std::to_string(index_.header.keycount) + " but " + std::to_string(keys_found_) + " keys found");
  }
  return first_;
}

}  // namespace

std::int16_t check_index(FileControlBlock& index, std::string& report) { return IndexChecker(index, report).run(); }

}  // namespace molbawin
