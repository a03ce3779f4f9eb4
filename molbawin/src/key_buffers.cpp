/*
 * Gives an open file its key buffers, all or none, each as long as the header's key length.
 */
#include "key_buffers.h"

#include "errors.h"
#include "pools.h"

namespace molbawin {

std::int16_t allocate_key_buffers(FileControlBlock& file) {
  // Gives back buffers from an earlier call, whose pointers the loop would overwrite.
  release_key_buffers(file);
  if (file.header.keylen == 0) return MOLBA_OK;
  for (std::uint8_t*& buffer : file.key_buffers) {
    buffer = static_cast<std::uint8_t*>(block_get(current(), file.header.keylen));
    if (buffer == nullptr) {
      release_key_buffers(file);
      return set_error(MOLBA_ERR_USER_ALLOCATION);
    }
  }
  return MOLBA_OK;
}

void release_key_buffers(FileControlBlock& file) {
  for (std::uint8_t*& buffer : file.key_buffers) block_clear(current(), buffer);
  file.key_buffer_state[0] = 0;
  file.key_buffer_state[1] = 0;
}

}  // namespace molbawin
