// Key deletion (delete_key of key_ops.h, LOCDELCHK's body): the key leaves its leaf only.
// Nodes are never merged or freed; an emptied leaf keeps its place and its high key, and
// the searches skip it.
#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "insert.h"
#include "instance.h"
#include "key_ops.h"
#include "locks.h"
#include "shared_cache.h"

namespace molbawin {
namespace {

// Bit of delete_mode that lets the deletion go ahead without the check_writable test.
constexpr std::uint16_t kDeleteUnchecked = 0x20;

// Each pass goes down from the root to the leaf for the work key. The entry is removed only if
// both its key and its record position match, so a key stored with another position is refused and
// the index keeps it.
std::int16_t delete_key_unannounced(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                                    std::uint16_t delete_mode) {
  IsamInstance& instance = current();
  clear_error();
  if (check_index_usable(index) != MOLBA_OK) return instance.error_code;
  const IndexGeometry g = index_geometry(index);
  std::uint8_t work_key[kMaxKeyLength];
  build_work_key(index, key, recbyt, work_key);
  std::memcpy(instance.work_key.data(), work_key, g.key_length);
  VisitBudget budget(index, 221);
  HeldNode leaf;
  for (;;) {
    instance.path_depth = 0;
    if ((delete_mode & kDeleteUnchecked) == 0 && check_writable(index) != MOLBA_OK) return instance.error_code;
    // Read again on every pass, because another program may have changed a shared index's root
    // since the last one.
    if (index.is_shared() && read_header(index) != MOLBA_OK) return instance.error_code;
    const std::uint32_t root = index.header.rootnode;
    if (root == 0) return instance.error_code != MOLBA_OK ? instance.error_code : set_error(MOLBA_ERR_KEY_NOT_FOUND);
    const std::int16_t error = lock_leaf_for(index, g, root, work_key, false, 220, 221, leaf, budget);
    if (error == kLeafRestart) {
      budget.restart();
      continue;
    }
    if (error != MOLBA_OK) return set_error(error);
    std::int16_t refusal = MOLBA_OK;
    if (instance.search.search_cmp != 0) {
      refusal = MOLBA_ERR_KEY_NOT_FOUND;
    } else if (entry_pointer(leaf, instance.search.search_slot) != recbyt) {
      refusal = MOLBA_ERR_POINTERS_DIFFER;
    }
    // Nothing has been changed yet, so a refusal only has to let go of the leaf before it reports.
    if (refusal != MOLBA_OK) {
      unlock_node(leaf.position, index);
      return set_error(refusal);
    }
    remove_entry(leaf);
    const std::int16_t written = write_node(leaf, leaf.header.entry_count, true);
    if (written != MOLBA_OK) {
      unlock_node(leaf.position, index);
      return set_error(written);
    }
    // The count drops only after the leaf is written, so a failed write leaves keycount as it was.
    return adjust_key_count(index, -1);
  }
}

}  // namespace

std::int16_t delete_key(FileControlBlock& index, const std::uint8_t* key, std::uint32_t recbyt,
                        std::uint16_t delete_mode) {
  // The change is announced before the index is touched, and finish runs even when the deletion
  // failed.
  SharedChange change(index);
  if (change.error() != MOLBA_OK) return set_error(change.error());
  const std::int16_t result = delete_key_unannounced(index, key, recbyt, delete_mode);
  const std::int16_t finished = change.finish();
  // The deletion's own error wins; an error from finish is reported only when the deletion itself
  // succeeded.
  return result != MOLBA_OK || finished == MOLBA_OK ? result : set_error(finished);
}

}  // namespace molbawin
