// The exported plain allocator.
#include "molbawin.h"
#include "pools.h"

using namespace molbawin;

namespace {

// Serves the exported allocator with zero-filled blocks from plain_alloc, and every exported free
// call gives them back through plain_free. A zero count or size becomes a one-byte request.
void* zeroed(std::size_t count, std::size_t size) { return plain_alloc(count == 0 || size == 0 ? 1 : count * size); }

}  // namespace

extern "C" {

void* molba_alloc(int16_t count, int16_t size) {
  // Checked before the casts, because a negative value converted to std::size_t would turn into an
  // enormous size.
  if (count < 0 || size < 0) return nullptr;
  return zeroed(static_cast<std::size_t>(count), static_cast<std::size_t>(size));
}

void* molba_alloc_long(int16_t count, uint32_t size) {
  if (count < 0) return nullptr;
  return zeroed(static_cast<std::size_t>(count), size);
}

void molba_free(void* block) { plain_free(block); }

void molba_free_long(void* block) { plain_free(block); }

void molba_free_and_clear(void** block) {
  if (block == nullptr) return;
  plain_free(*block);
  *block = nullptr;
}
}
