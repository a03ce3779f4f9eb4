/*
 * Builds the counted list of extents that the array operands of a host call point to, frees it
 * again, and turns such a list into an element count. The block stays locked from creation to
 * release, so the words can be used until ReleaseArrayShape gets the handle.
 */
#include "parlino/host/array_shape.h"

namespace parlino {

std::int16_t* NewArrayShape(platform::MovableHandle& handle, std::initializer_list<std::int16_t> extents) {
  handle = platform::kNoMemory;
  if (extents.size() == 0) return nullptr;
  platform::MovableHandle block = platform::allocate_movable((extents.size() + 1) * sizeof(std::int16_t));
  if (block == platform::kNoMemory) return nullptr;
  handle = block;
  auto* words = static_cast<std::int16_t*>(platform::lock_movable(block));
  words[0] = static_cast<std::int16_t>(extents.size());
  std::size_t i = 1;
  for (std::int16_t extent : extents) words[i++] = extent;
  return words;
}

void ReleaseArrayShape(platform::MovableHandle handle) {
  platform::unlock_movable(handle);
  platform::free_movable(handle);
}

std::size_t ArrayShapeElements(const std::int16_t* shape) {
  if (shape == nullptr || shape[0] <= 0) return 0;
  // Extents {7, 2} are stored as the words 2, 7, 2 and give 1 * 7 * 2 = 14; an extent of 0 gives
  // 0.
  std::size_t elements = 1;
  for (int i = 1; i <= shape[0]; ++i) {
    if (shape[i] < 0) return 0;
    elements *= static_cast<std::size_t>(shape[i]);
  }
  return elements;
}

}  // namespace parlino
