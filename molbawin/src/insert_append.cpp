#include "insert_append.h"

#include <cstring>

#include "errors.h"
#include "insert_split.h"
#include "instance.h"
#include "node_cache.h"

namespace molbawin {
namespace {

// The leaf last appended to: one for the process, as the library runs one operation at a
// time; whose it is is told by instance, control block and file number, and whether it is
// still current by the cached image.
struct AppendedLeaf {
  bool kept = false;
  const IsamInstance* instance = nullptr;
  const FileControlBlock* index = nullptr;
  std::int16_t file_number = 0;
  IndexGeometry geometry;
  HeldNode leaf;
};

AppendedLeaf& appended_leaf() {
  static AppendedLeaf kept;
  return kept;
}

std::size_t image_room(const IndexGeometry& g) { return kNodePrefixRoom + g.node_size; }

// The kept leaf when it belongs to the index and its cached image is still the copy.
HeldNode* current_copy(FileControlBlock& index, const IndexGeometry& g) {
  AppendedLeaf& kept = appended_leaf();
  if (!kept.kept || kept.index != &index || kept.instance != &current() || kept.file_number != index.file_number ||
      index.uses_locks() || index.physical().uses_locks() || !(kept.geometry == g) || index.header.rootnode == 0) {
    return nullptr;
  }
  HeldNode& leaf = kept.leaf;
  const NodeBuffer* cached = node_lookup(kLookupProbe, leaf.position, index);
  if (cached == nullptr || std::memcmp(cached->data, leaf.memory(), image_room(g)) != 0) return nullptr;
  return &leaf;
}

}  // namespace

std::int16_t append_to_last_leaf(FileControlBlock& index, const IndexGeometry& g, const std::uint8_t* key,
                                 std::uint32_t recbyt) {
  HeldNode* copy = current_copy(index, g);
  if (copy == nullptr) return kNotAppended;
  HeldNode& leaf = *copy;
  const int n = leaf.header.entry_count;
  if (n < 1 || compare_keys(key, high_key(leaf), g.key_length) > 0) return kNotAppended;
  const std::int16_t above_last = compare_keys(key, entry_key(leaf, n), g.key_length);
  if (above_last <= 0) return kNotAppended;

  // The insertion point past the last entry, as the leaf search would describe it; the
  // cursor is on the last entry.
  SearchRegisters at;
  at.prev_cmp = above_last;
  at.prev_pad = leaf.last_pad;
  insert_entry(leaf, at, key, recbyt);
  AppendedLeaf& kept = appended_leaf();
  if (!fits_in_node(leaf, n + 1)) {
    // The copy now holds the pending entry; the full path splits the cached leaf.
    kept.kept = false;
    return kNotAppended;
  }
  const std::int16_t error = write_node(leaf, n + 1, true);
  if (error != MOLBA_OK) {
    kept.kept = false;
    return set_error(error);
  }
  return MOLBA_OK;
}

void remember_appended_leaf(HeldNode& written) {
  FileControlBlock& index = *written.index;
  AppendedLeaf& kept = appended_leaf();
  kept.kept = false;
  if (index.uses_locks() || index.physical().uses_locks()) return;
  kept.instance = &current();
  kept.index = &index;
  kept.file_number = index.file_number;
  kept.geometry = *written.geometry;
  HeldNode& leaf = kept.leaf;
  leaf.prepare(index, kept.geometry);
  std::uint8_t* const image = leaf.image;
  static_cast<IndexNode&>(leaf) = written;
  leaf.geometry = &kept.geometry;
  leaf.image = image;
  std::memcpy(leaf.memory(), written.memory(), image_room(kept.geometry));
  kept.kept = true;
}

}  // namespace molbawin
