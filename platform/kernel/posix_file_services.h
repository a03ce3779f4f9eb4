// The real file services on Linux.
//
// Share modes are flock() locks on each open's own file description: exclusive takes
// LOCK_EX, deny-none LOCK_SH, both without waiting, so two opens conflict whether they come
// from this process or another; a refused share is 32. flock and the byte locks below do
// not interact on local file systems. As on DOS, a file open anywhere cannot be removed.
//
// Byte locks are open-file-description locks (F_OFD_SETLK): they belong to the handle, so
// two handles of one process conflict as handles of two processes do, and closing one
// handle never drops another's locks (classic POSIX locks fail on both counts). As on DOS,
// a handle cannot lock a byte it already holds, nor unlock one it does not hold (33).
//
// A write lock needs a descriptor open for writing, so a read-only open is made read-write
// underneath whenever the file permits, and its writes are refused (5). A file this process
// cannot write at all is locked with read locks: those exclude every writer's locks but not
// each other, which is harmless since such a handle can change nothing.
//
// Handles are not inherited, as on Windows: a child made by fork() starts without any (its
// copies of the descriptors are closed), so it can neither use nor keep alive the parent's
// shares and locks. After exec the descriptors are gone anyway (O_CLOEXEC).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "platform/kernel/file_services.h"

namespace platform {

class PosixFileServices final : public FileServices {
 public:
  int open(std::string_view path, Access access, Share share, FileHandle& handle) override;
  int create(std::string_view path, FileHandle& handle) override;
  IoResult read_at(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) override;
  IoResult write_at(FileHandle handle, std::uint32_t position, const void* data, std::size_t length) override;
  int commit(FileHandle handle) override;
  int commit_directory_entry(std::string_view path) override;
  int close(FileHandle handle) override;
  int remove(std::string_view path) override;
  int exists(std::string_view path) override;
  int file_size(FileHandle handle, std::uint32_t& size) override;
  int lock_byte(FileHandle handle, std::uint64_t offset) override;
  int unlock_byte(FileHandle handle, std::uint64_t offset) override;
  int byte_locked_elsewhere(FileHandle handle, std::uint64_t offset, bool& locked) override;
  // Shared file mappings: the page cache that pread and pwrite go through.
  const std::uint8_t* map_view(FileHandle handle, std::uint32_t position, std::uint32_t length) override;
  void unmap_view(const std::uint8_t* view, std::uint32_t position, std::uint32_t length) override;

  // fork() handlers, installed by host_files(): the table is held across the fork, and the
  // child drops its copies of the parent's handles.
  void before_fork();
  void after_fork_in_parent();
  void after_fork_in_child();

 private:
  struct OpenFile {
    bool may_write = false;  // the caller opened it read-write
    bool descriptor_writable = false;
    std::set<std::uint64_t> locked_bytes;
  };

  int adopt(int descriptor, bool may_write, bool descriptor_writable, Share share, FileHandle& handle);
  bool find(FileHandle handle, bool& may_write);

  std::mutex mutex_;
  std::map<int, OpenFile> open_files_;  // by descriptor, which is the handle
};

}  // namespace platform
