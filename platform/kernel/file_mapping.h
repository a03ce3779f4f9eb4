// Positioned reads of an open file through a read-only shared view of it, without a system
// call per read. The view shows the page cache that every write goes through, by any handle
// of any process, so a read copies exactly what the platform's read_at would return at that
// moment, a write met half done included.
//
// The view covers the file as long as it was when mapped. A read beyond that asks the file's
// size and maps the file again when it has grown; a read the view cannot serve (beyond the
// end, the platform cannot map the file, another program shortened the file under the view)
// goes to read_at, which gives its usual result; once a file was found shortened, or could
// not be mapped, its handle's reads all go to read_at. (A file shortened within the view's
// last page shows zeros for the bytes cut off there, as a write of zeros would, until a read
// beyond that page finds it shortened.) Views are made only while the real file services are
// in use: a test double installed in front of them sees every read, and injects its faults.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/kernel/file_services.h"

namespace platform {

// The forks this process has come through as the child since its first view: a child's
// handles are not its parent's (file_services.h), so its parent's views must not serve it.
extern std::atomic<std::uint64_t> forks_into_child;

class FileMapping {
 public:
  FileMapping() = default;
  ~FileMapping() { release(); }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  // As files().read_at(handle, position, buffer, length). One mapping serves one handle: a
  // read through another handle lets the view of the first go.
  IoResult read_at(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) {
    // Bytes the view holds are copied without a call beyond the copy.
    if (view_ != nullptr && handle == handle_ && std::uint64_t{position} + length <= length_ && buffer != nullptr &&
        fork_generation_ == forks_into_child.load(std::memory_order_relaxed) && real_files_in_use() &&
        copy_out(position, buffer, length)) {
      return {0, length, IoStage::none};
    }
    return read_otherwise(handle, position, buffer, length);
  }
  // Lets the view go, as must be done before its handle is closed (a view outlives its
  // handle and would show the old file under a reused handle number).
  void release();

 private:
  bool copy_out(std::uint32_t position, void* buffer, std::size_t length);
  IoResult read_otherwise(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length);
  void map(FileHandle handle, std::uint64_t end);
  void unmap();

  const std::uint8_t* view_ = nullptr;
  std::uint32_t length_ = 0;
  FileHandle handle_ = kNoFile;
  std::uint64_t fork_generation_ = 0;  // forks_into_child when the view was made
  bool refused_ = false;               // reads of this handle go to the file
};

}  // namespace platform
