/*
 * Adds a key to a B-link tree; the descent, the move right and the key count are open to other
 * callers. An insertion first tries the remembered leaf; failing that it goes down from the root
 * without lock_node, locks the leaf, follows right links to where the key belongs and hands the
 * leaf to insert_into_node. The current instance's search registers and path_stack carry the slot
 * and the parents from the descent to the insertion, so no other search may use them in between. A
 * new key is counted last, once it is written.
 */
#include "insert.h"

#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "insert_append.h"
#include "insert_split.h"
#include "instance.h"
#include "key_ops.h"
#include "locks.h"
#include "platform/kernel/byte_order.h"
#include "search_node.h"
#include "shared_cache.h"

namespace molbawin {
namespace {

constexpr std::uint16_t kAddInternal = 0x20;
constexpr std::uint16_t kAddToRefusingMember = 0x10;
constexpr std::uint16_t kMemberRefusingAdditions = 6;
constexpr int kMostRestarts = 100;

// The root to start from: read afresh for a shared file.
std::int16_t root_position(FileControlBlock& index, std::uint32_t& root) {
  if (index.is_shared() && read_header(index) != MOLBA_OK) return current().error_code;
  root = index.header.rootnode;
  return MOLBA_OK;
}

}  // namespace

void build_work_key(const FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                    std::uint8_t* work_key) {
  const std::size_t length = index.header.keylen;
  std::memcpy(work_key, key, length);
  if (index.header.dupflag == 1) {
    // With keylen 12, bytes 0 to 7 stay the caller's and 8 to 11 take recbyt. High byte first
    // makes byte order follow number order: 0x1FF is stored as 00 00 01 FF and sorts before 0x200,
    // stored as 00 00 02 00.
    platform::store_be32(work_key + length - 4, recbyt);
  }
}

std::int16_t refresh_index_header(FileControlBlock& index) {
  return index.uses_locks() ? read_header(index) : MOLBA_OK;
}

std::int16_t move_right(const std::uint8_t* key, HeldNode& node, VisitBudget& budget) {
  FileControlBlock& index = *node.index;
  SearchRegisters& r = current().search;
  int result;
  while ((result = search_in_node(node, r, key, NodeSearchMode::locate)) == kGoRight) {
    const std::uint32_t right = node.header.right_link;
    const std::uint32_t here = node.position;
    // A right_link of 0 marks the last node of a level, so a key sent beyond it means a damaged
    // tree.
    if (right == 0) internal_error(219);
    budget.spend();
    std::int16_t error = lock_node(right, index);
    if (error != MOLBA_OK) {
      unlock_node(here, index);
      return set_error(error);
    }
    // A failed unlock skips the read and ends like a failed read, giving back the neighbour's lock
    // as well.
    error = unlock_node(here, index);
    if (error == MOLBA_OK) error = read_node(kAccessUpdate, right, index, *node.geometry, node);
    if (error != MOLBA_OK) {
      unlock_node(right, index);
      return set_error(error);
    }
  }
  if (result == kNodeFreed) {
    unlock_node(node.position, index);
    return set_error(kLeafRestart);
  }
  return MOLBA_OK;
}

std::int16_t lock_leaf_for(FileControlBlock& index, const IndexGeometry& g, std::uint32_t root, const std::uint8_t* key,
                           bool record_path, int fatal_no_slot, int fatal_zero_child, HeldNode& leaf,
                           VisitBudget& budget) {
  IsamInstance& instance = current();
  std::uint32_t p = root;
  // The way down only reads: the nodes are searched where the cache holds them.
  for (;;) {
    budget.spend();
    IndexNode* level = nullptr;
    const std::int16_t error = view_node(kAccessSearch, p, index, g, level);
    if (error != MOLBA_OK) return error;
    if (level->header.is_leaf() && !level->header.is_free()) break;
    rewind_cursor(*level);
    const int result = search_in_node(*level, instance.search, key, NodeSearchMode::locate);
    if (result == kNodeFreed) {
      leaf.position = p;
      return kLeafRestart;
    }
    if (result == kNotHere) internal_error(fatal_no_slot);
    if (result == kGoRight) {
      p = level->header.right_link;
    } else {
      // Only nodes left downwards are recorded, since a separator climbs through parents. Going
      // from 100 down to 300, right to 500 and down to leaf 900 records 100 and 500.
      if (record_path) {
        if (instance.path_depth + 1 > static_cast<int>(kPathStackDepth)) internal_error(240);
        instance.path_stack[instance.path_depth++] = p;
      }
      p = child_pointer(*level, result);
    }
    if (p == 0) internal_error(fatal_zero_child);
  }
  // The leaf was seen before it was locked and may have been split since. It is therefore read
  // again under the lock, and move_right follows entries that went to a new right node.
  std::int16_t error = lock_node(p, index);
  if (error != MOLBA_OK) return set_error(error);
  error = read_node(kAccessUpdate, p, index, g, leaf);
  if (error != MOLBA_OK) {
    unlock_node(p, index);
    return set_error(error);
  }
  return move_right(key, leaf, budget);
}

std::int16_t adjust_key_count(FileControlBlock& index, int delta) {
  std::int16_t error = lock_header(index);
  if (error != MOLBA_OK) return set_error(error);
  error = refresh_index_header(index);
  if (error == MOLBA_OK) {
    // A delta of -1 becomes 4294967295, and the unsigned sum wraps: 5 turns into 4.
    index.header.keycount += static_cast<std::uint32_t>(delta);
    error = write_header(index);
  }
  const std::int16_t unlocked = unlock_header(index);
  return set_error(error != MOLBA_OK ? error : unlocked);
}

namespace {

std::int16_t insert_key_unannounced(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                                    std::uint16_t add_mode) {
  IsamInstance& instance = current();
  const bool replace = (add_mode & MOLBA_ADD_REPLACE) != 0;
  std::uint16_t rule = add_mode & static_cast<std::uint16_t>(~(kAddInternal | MOLBA_ADD_REPLACE));
  clear_error();
  if (check_index_usable(index) != MOLBA_OK) return instance.error_code;
  if ((add_mode & kAddInternal) == 0 && check_writable(index) != MOLBA_OK) return instance.error_code;
  if (recbyt == 0) return set_error(MOLBA_ERR_ZERO_KEY_POSITION);
  if (index.header.superkind == kMemberRefusingAdditions) {
    if ((rule & kAddToRefusingMember) == 0) return set_error(MOLBA_ERR_SUPERFILE_ADD);
    rule &= static_cast<std::uint16_t>(~kAddToRefusingMember);
  }
  const IndexGeometry g = index_geometry(index);
  std::uint8_t work_key[kMaxKeyLength];
  build_work_key(index, key, recbyt, work_key);
  std::memcpy(instance.work_key.data(), work_key, g.key_length);
  // kNotAppended means the file is unchanged, so the full insertion can still run; another nonzero
  // answer is a write error and ends the call.
  if (const std::int16_t appended = append_to_last_leaf(index, g, work_key, recbyt); appended != kNotAppended) {
    return appended == MOLBA_OK ? adjust_key_count(index, +1) : appended;
  }
  VisitBudget budget(index, 219);
  HeldNode leaf;
  int restarts = 0;
  for (;;) {
    // A restart must drop the parents recorded by the abandoned descent and the kLeafRestart that
    // move_right left in error_code.
    instance.path_depth = 0;
    instance.search.search_node = 0;
    clear_error();
    std::uint32_t root = 0;
    std::int16_t error = root_position(index, root);
    if (error != MOLBA_OK) return error;
    if (root == 0) {
      error = create_root(index, g, recbyt, 0, work_key);
      if (error == MOLBA_OK) return adjust_key_count(index, +1);
      // Another program may create the root between the read above and create_root's header lock;
      // its root is then read and used.
      if (error != kRootExists) return set_error(error);
      clear_error();
      error = root_position(index, root);
      if (error != MOLBA_OK) return error;
    }
    error = lock_leaf_for(index, g, root, work_key, true, 218, 219, leaf, budget);
    if (error == kLeafRestart) {
      if (++restarts > kMostRestarts) abandoned_insertion(index.file_number, leaf.position);
      continue;
    }
    if (error != MOLBA_OK) return set_error(error);
    if (instance.search.search_cmp == 0) {
      if (!replace) {
        unlock_node(leaf.position, index);
        return set_error(MOLBA_ERR_KEY_EXISTS);
      }
      // Replacing changes only the pointer, so keycount stays. A leaf without pointers holds the
      // position in the key itself, which already matched.
      if (leaf.has_pointer()) {
        entry_key(leaf, instance.search.search_slot);
        set_cursor_pointer(leaf, recbyt);
      }
      leaf.cursor = NodeCursor{};
      return set_error(write_node(leaf, leaf.header.entry_count, true));
    }
    // Worked out before the insertion changes the count: with 7 entries, slot 8 is at the end and
    // slot 7 is not.
    const bool at_end = instance.search.search_slot == 0 || instance.search.search_slot > leaf.header.entry_count;
    bool split = false;
    error = insert_into_node(index, g, leaf, work_key, recbyt, rule, split);
    if (error != MOLBA_OK) return set_error(error);
    if (at_end && !split) remember_appended_leaf(leaf);
    return adjust_key_count(index, +1);
  }
}

}  // namespace

std::int16_t insert_key(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                        std::uint16_t add_mode) {
  return as_shared_change(index, [&] { return insert_key_unannounced(index, key, recbyt, add_mode); });
}

}  // namespace molbawin
