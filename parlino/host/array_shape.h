// ArrayShape: the dimensions of an array operand, a zero-initialised movable block of
// (n + 1) 16-bit words: word 0 the number of dimensions n, words 1..n the extents.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/kernel/movable_memory.h"

namespace parlino {

// n <= 0 (no extents) or a failed allocation: nullptr and kNoMemory. Otherwise stores the
// handle, writes n and the extents and answers the locked words.
std::int16_t* NewArrayShape(platform::MovableHandle& handle, std::initializer_list<std::int16_t> extents);
// Unlocks and frees the shape's block.
void ReleaseArrayShape(platform::MovableHandle handle);
// The number of elements a shape describes (product of its extents, 0 for none or a
// negative extent).
std::size_t ArrayShapeElements(const std::int16_t* shape);

}  // namespace parlino
