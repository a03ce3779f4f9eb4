#include "platform/kernel/file_mapping.h"

#include <pthread.h>

#include "platform/kernel/guarded_copy.h"

namespace platform {

std::atomic<std::uint64_t> forks_into_child{0};

// The fences keep the copy after the reads before it and ahead of the reads after it, as a
// system call would.
bool FileMapping::copy_out(std::uint32_t position, void* buffer, std::size_t length) {
  std::atomic_thread_fence(std::memory_order_acquire);
  const bool copied = copy_guarded(buffer, view_ + position, length);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (copied) return true;
  // Another program shortened the file under the view: this read and every later one go to
  // the file, which tells how far it reaches.
  unmap();
  refused_ = true;
  return false;
}

IoResult FileMapping::read_otherwise(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) {
  if (!real_files_in_use()) {
    release();
    return files().read_at(handle, position, buffer, length);
  }
  if (handle != handle_ || fork_generation_ != forks_into_child.load(std::memory_order_relaxed)) release();
  const std::uint64_t end = std::uint64_t{position} + length;
  if (end > length_ && !refused_ && length > 0) map(handle, end);
  if (view_ != nullptr && end <= length_ && buffer != nullptr && copy_out(position, buffer, length)) {
    return {0, length, IoStage::none};
  }
  return files().read_at(handle, position, buffer, length);
}

// A view that would end before `end` is made again over the whole file, when the file now
// reaches that far.
void FileMapping::map(FileHandle handle, std::uint64_t end) {
  [[maybe_unused]] static const int counting_forks = ::pthread_atfork(
      nullptr, nullptr, [] { forks_into_child.fetch_add(1, std::memory_order_relaxed); });
  std::uint32_t size = 0;
  if (host_files().file_size(handle, size) != 0 || size < end) return;
  unmap();
  handle_ = handle;
  fork_generation_ = forks_into_child.load(std::memory_order_relaxed);
  view_ = host_files().map_view(handle, 0, size);
  length_ = view_ != nullptr ? size : 0;
  refused_ = view_ == nullptr;
}

void FileMapping::unmap() {
  if (view_ != nullptr) host_files().unmap_view(view_, 0, length_);
  view_ = nullptr;
  length_ = 0;
}

void FileMapping::release() {
  unmap();
  handle_ = kNoFile;
  refused_ = false;
}

}  // namespace platform
