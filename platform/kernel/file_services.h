// File services of the platform: open, create, read, write, lock and remove files with the
// operating system's semantics the system relies on (exist tests, share modes, one-byte
// locks, DOS error numbers). Paths are DOS-style ('\' or '/' separate
// components; a component missing in its exact case is matched case-insensitively in
// its directory, names in cp1252 or UTF-8 alike). A drive prefix stands for the root:
// "C:\DICT" is "/DICT" (or "/dict" ...), "C:DICT" is "DICT" below the current directory.
// Every call returns 0 or a DOS error number (see dos_error.h):
//   2 file not found, 3 path not found (also for an empty path), 4 no free handles,
//   5 access denied (a directory, a write through a read-only handle), 6 unknown handle,
//   32 sharing violation, 33 lock violation, 80 file exists, 112 disk full,
//   123 a name with a NUL in it.
//
// The services sit behind one replaceable interface, so tests can put a fault-injecting
// double in front of the real one (a short write, a full disk, a refused lock, no free
// handles) without touching product code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class Access { read_write, read_only };
// exclusive: no other open of the file may coexist, from this process or another.
// deny_none: coexists with other deny_none opens.
enum class Share { exclusive, deny_none };

// Where a positioned transfer failed: positioning maps to the callers' seek errors,
// moving the bytes to their read and write errors.
enum class IoStage { none, seek, transfer };

struct IoResult {
  int error = 0;          // 0 or a DOS error number (0 as well for a plain short read at end of file)
  std::size_t moved = 0;  // bytes actually transferred
  IoStage failed_at = IoStage::none;
};

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Sets handle to kNoFile on failure; 32 when the share conflicts with another open.
  virtual int open(std::string_view path, Access access, Share share, FileHandle& handle) = 0;
  // Creates a new, empty file opened read-write and exclusive; fails with 80 when it exists.
  virtual int create(std::string_view path, FileHandle& handle) = 0;
  // An unknown handle fails at IoStage::seek with 6. A write that runs out of room moves
  // what fits and reports 112; no file grows past 4 GiB - 1.
  virtual IoResult read_at(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) = 0;
  virtual IoResult write_at(FileHandle handle, std::uint32_t position, const void* data, std::size_t length) = 0;
  // Makes length and contents durable.
  virtual int commit(FileHandle handle) = 0;
  // Makes the entry that names path in its directory durable (a file just created, a
  // directory just renamed into place): the directory is committed, the named file or
  // directory itself is not. 3 when the directory does not exist.
  virtual int commit_directory_entry(std::string_view path) = 0;
  virtual int close(FileHandle handle) = 0;
  // 32 while the file is open anywhere, as on DOS.
  virtual int remove(std::string_view path) = 0;
  // The "exist" test: 0 when the file exists, else the DOS error of opening it.
  virtual int exists(std::string_view path) = 0;
  virtual int file_size(FileHandle handle, std::uint32_t& size) = 0;
  // One-byte locks, per handle, never waiting: 33 when another handle holds the byte,
  // when this handle holds it already, and on unlocking a byte this handle does not hold.
  // Closing a handle frees its locks and no others. Offsets reach past 4 GiB, beyond any
  // file's bytes, so that lock numbers of large files find room of their own.
  virtual int lock_byte(FileHandle handle, std::uint64_t offset) = 0;
  virtual int unlock_byte(FileHandle handle, std::uint64_t offset) = 0;
  // Whether a handle other than this one holds the byte for writing; neither waits nor
  // takes anything.
  virtual int byte_locked_elsewhere(FileHandle handle, std::uint64_t offset, bool& locked) = 0;
  // A read-only view of length bytes of the file from position that shows every write to
  // them at once, by any handle of any process; it stays valid after the handle is closed,
  // until unmap_view. None where the platform has no such views (the default) or the bytes
  // lie beyond the end of the file.
  virtual const std::uint8_t* map_view(FileHandle /*handle*/, std::uint32_t /*position*/, std::uint32_t /*length*/) {
    return nullptr;
  }
  virtual void unmap_view(const std::uint8_t* /*view*/, std::uint32_t /*position*/, std::uint32_t /*length*/) {}
};

// The services in use (the real ones unless a test installed others).
FileServices& files();
// Installs replacement services and returns the previous ones; nullptr restores the real ones.
FileServices* install_file_services(FileServices* services);
// The real services, for doubles that forward to them.
FileServices& host_files();
// Whether the services in use are the real ones.
bool real_files_in_use();

// The host path a DOS-style path resolves to (existing components matched case-insensitively).
std::string resolve_path(std::string_view dos_path);

}  // namespace platform
