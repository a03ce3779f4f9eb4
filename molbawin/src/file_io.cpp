#include "file_io.h"

#include <algorithm>

#include "errors.h"
#include "os_file.h"
#include "shared_cache.h"

namespace molbawin {

namespace {

enum class Direction { read, write };

std::int16_t transfer(FileControlBlock* file, std::uint32_t position, void* buffer, std::int32_t length,
                      Direction direction) {
  if (length < 0) return set_error(MOLBA_ERR_NEGATIVE_LENGTH);
  if (file == nullptr) return set_error(MOLBA_ERR_NULL_FCB);
  const std::uint32_t wanted = length == 0 ? file->header.reclen : static_cast<std::uint32_t>(length);
  FileControlBlock& target = file->physical();
  clear_error();
  if (target.status == kSlotVirtual) {
    if (const std::int16_t error = reopen_virtual(target); error != MOLBA_OK) return set_error(error);
  }
  IsamInstance& instance = current();
  platform::IoResult result;
  if (direction == Direction::read) {
    // Files others may be writing are read through the view, which costs no system call.
    result = target.uses_locks() ? target.mapping.read_at(target.handle, position, buffer, wanted)
                                 : platform::files().read_at(target.handle, position, buffer, wanted);
    ++instance.read_calls;
    instance.bytes_read += static_cast<std::uint32_t>(result.moved);
  } else {
    result = platform::files().write_at(target.handle, position, buffer, wanted);
    ++instance.write_calls;
    instance.bytes_written += static_cast<std::uint32_t>(result.moved);
  }
  if (result.failed_at == platform::IoStage::seek) {
    set_sysiocod(result.error);
    return set_error(MOLBA_ERR_SEEK);
  }
  if (result.moved < wanted) {
    set_sysiocod(result.error);
    return set_error(direction == Direction::read ? MOLBA_ERR_READ : MOLBA_ERR_WRITE);
  }
  set_sysiocod(0);
  return MOLBA_OK;
}

// A write-back file keeps the header bytes until write_held_header; the call succeeds as the
// write would have.
std::int16_t write_header_bytes(FileControlBlock& file, HeldHeaderWrite& held, std::uint32_t position,
                                const std::uint8_t* bytes, std::int32_t length) {
  if (!file.physical().write_back) return write_at(&file, position, bytes, length);
  held.held = true;
  held.position = position;
  held.length = length;
  std::copy(bytes, bytes + length, held.bytes.begin());
  set_sysiocod(0);
  return clear_error();
}

std::int16_t write_held(FileControlBlock& file, HeldHeaderWrite& held) {
  if (!held.held) return MOLBA_OK;
  if (const std::int16_t error = write_at(&file, held.position, held.bytes.data(), held.length); error != MOLBA_OK) {
    return error;
  }
  held.held = false;
  return MOLBA_OK;
}

bool is_open(const FileControlBlock& file) {
  return file.status == kSlotOpen || file.status == kSlotVirtual || file.status == kSlotTreatedOpen;
}

}  // namespace

std::int16_t read_at(FileControlBlock* file, std::uint32_t position, void* buffer, std::int32_t length) {
  return transfer(file, position, buffer, length, Direction::read);
}

std::int16_t write_at(FileControlBlock* file, std::uint32_t position, const void* data, std::int32_t length) {
  return transfer(file, position, const_cast<void*>(data), length, Direction::write);
}

std::int16_t read_header(FileControlBlock& file) {
  const std::uint32_t hdrpos = file.header.hdrpos;
  const std::uint16_t filmod = file.header.filmod;
  const std::uint8_t openmark = file.header.openmark;
  // What the file holds back is what a read must find.
  if (const std::int16_t error = write_held_header(file); error != MOLBA_OK) return error;
  HeaderImage image;
  const bool shared = file.is_shared() && file.has_split_header();
  bool unchanged = false;
  const std::int16_t error =
      shared ? read_shared_header(file, image, unchanged) : read_at(&file, hdrpos, image.data(), kHeaderSize);
  if (error != MOLBA_OK) return error;
  // A shared file's image that has not changed since it was last decoded is not decoded again.
  if (unchanged) {
    file.header = file.cache_header_decoded;
  } else {
    file.header = decode_header(image.data());
    if (shared) file.cache_header_decoded = file.header;
  }
  // The header is the one at hdrpos, whatever a damaged copy claims. An open file (and a
  // member) keeps the mode it is open with and the mark its open gave it, which the
  // stored ones must not override.
  file.header.hdrpos = hdrpos;
  if (file.host != nullptr || is_open(file)) file.header.filmod = filmod;
  if (is_open(file)) file.header.openmark = openmark;
  return MOLBA_OK;
}

std::int16_t write_header_prefix(FileControlBlock& file) {
  const HeaderImage image = encode_header(file.header);
  return write_header_bytes(file, file.held_prefix, file.header.hdrpos, image.data(), kHeaderPrefixSize);
}

std::int16_t write_header(FileControlBlock& file) {
  ++file.header.updcount;
  file.node_written_since_header = false;
  const HeaderImage image = encode_header(file.header);
  if (file.physical().has_split_header()) {
    return write_header_bytes(file, file.held_tail, file.hdrwritepos, image.data() + kHeaderPrefixSize,
                              kHeaderSize - kHeaderPrefixSize);
  }
  return write_header_bytes(file, file.held_tail, file.header.hdrpos, image.data(), kHeaderSize);
}

std::int16_t write_held_header(FileControlBlock& file) {
  if (const std::int16_t error = write_held(file, file.held_prefix); error != MOLBA_OK) return error;
  return write_held(file, file.held_tail);
}

}  // namespace molbawin
