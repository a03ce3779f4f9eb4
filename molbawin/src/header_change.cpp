#include "header_change.h"

#include "errors.h"
#include "file_io.h"
#include "locks.h"

namespace molbawin {

std::int16_t write_header_change(FileControlBlock& file, const std::function<void(FileHeader&)>& change) {
  // Without file 0 open no program can lock the file: its image is all there is to go by.
  if (!file.physical().is_shared() || !lock_file_open()) {
    change(file.header);
    return write_header(file);
  }
  if (const std::int16_t error = lock_header(file); error != MOLBA_OK) return error;
  std::int16_t error = read_header(file);
  if (error == MOLBA_OK) {
    change(file.header);
    error = write_header(file);
  }
  const std::int16_t unlocked = unlock_header(file);
  return set_error(error != MOLBA_OK ? error : unlocked);
}

}  // namespace molbawin
