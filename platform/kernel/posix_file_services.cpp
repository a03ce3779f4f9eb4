/*
 * Carries out DOS-style file operations with Linux system calls and answers with DOS error
 * numbers. A path is checked, resolved to a host path and opened; adopt() then takes the share
 * lock and enters the descriptor in open_files_, after which it serves as the caller's handle.
 * Operations on a handle look it up there under mutex_, so an unknown number is refused before it
 * reaches the kernel. Transfers run with the mutex released, while byte locks change with it held,
 * which keeps the table and the kernel's locks in step.
 */
#include "platform/kernel/posix_file_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "platform/kernel/dos_error.h"

namespace platform {
namespace {

constexpr std::uint32_t kLargestFileSize = std::numeric_limits<std::uint32_t>::max();
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // a FIFO must not block the open

// Empty paths and embedded NULs never reach the host: a NUL would silently cut the name.
int check_dos_path(std::string_view path) {
  if (path.empty()) return kDosPathNotFound;
  if (path.find('\0') != std::string_view::npos) return kDosInvalidName;
  return kDosOk;
}

std::string parent_of(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

// errno of a call naming a path: a missing file in a missing directory is 3, not 2.
int path_error(const std::string& host_path, int error_number) {
  // ENOENT does not tell which part of the path is missing, so the parent is looked at. The error
  // comes in as a parameter because this stat() may overwrite errno.
  if (error_number == ENOENT) {
    struct stat info {};
    const std::string parent = parent_of(host_path);
    if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kDosPathNotFound;
  }
  return dos_error_from_errno(error_number);
}

// Transfers fail with the DOS fault numbers when the device does.
int transfer_error(int error_number, int device_fault) {
  return error_number == EIO ? device_fault : dos_error_from_errno(error_number);
}

bool permission_refused(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS || error_number == ETXTBSY;
}

int open_descriptor(const std::string& host_path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(host_path.c_str(), flags | kOpenFlags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// LOCK_NB turns a conflict into EWOULDBLOCK instead of a wait. No code here unlocks: the lock goes
// when the last descriptor of this open file description is closed.
int share_lock(int fd, Share share) {
  const int operation = (share == Share::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return kDosOk;
  return errno == EWOULDBLOCK ? kDosSharingViolation : dos_error_from_errno(errno);
}

int set_byte_lock(int fd, short type, std::uint64_t offset) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(offset);
  request.l_len = 1;
  // Open-file-description locks demand a zero l_pid; the call fails with EINVAL otherwise.
  request.l_pid = 0;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &request);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return kDosOk;
  return (errno == EAGAIN || errno == EACCES) ? kDosLockViolation : dos_error_from_errno(errno);
}

}  // namespace

// Takes ownership of fd: every failure closes it, and handle is set on success alone.
int PosixFileServices::adopt(int fd, bool may_write, bool descriptor_writable, Share share, FileHandle& handle) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = dos_error_from_errno(errno);
    ::close(fd);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  if (const int error = share_lock(fd, share); error != kDosOk) {
    ::close(fd);
    return error;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Entered last, so no other thread finds the handle before its share is granted.
  std::lock_guard guard(mutex_);
  open_files_[fd] = OpenFile{may_write, descriptor_writable, {}};
  handle = fd;
  return kDosOk;
}

bool PosixFileServices::find(FileHandle handle, bool& may_write) {
  std::lock_guard guard(mutex_);
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return false;
  may_write = it->second.may_write;
  return true;
}

int PosixFileServices::open(std::string_view path, Access access, Share share, FileHandle& handle) {
  handle = kNoFile;
  if (const int error = check_dos_path(path); error != kDosOk) return error;
  const std::string host_path = resolve_path(path);
  int fd = open_descriptor(host_path, O_RDWR);
  bool writable = fd >= 0;
  // A read-write request on a write-protected file gets no second try and reports the refusal.
  // errno still comes from the first open.
  if (fd < 0 && access == Access::read_only && permission_refused(errno)) {
    fd = open_descriptor(host_path, O_RDONLY);
  }
  if (fd < 0) return path_error(host_path, errno);
  return adopt(fd, access == Access::read_write, writable, share, handle);
}

int PosixFileServices::create(std::string_view path, FileHandle& handle) {
  handle = kNoFile;
  if (const int error = check_dos_path(path); error != kDosOk) return error;
  const std::string host_path = resolve_path(path);
  const int fd = open_descriptor(host_path, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return path_error(host_path, errno);
  return adopt(fd, true, true, Share::exclusive, handle);
}

IoResult PosixFileServices::read_at(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) {
  bool may_write = false;
  if (!find(handle, may_write)) return {kDosInvalidHandle, 0, IoStage::seek};
  if (buffer == nullptr && length > 0) return {kDosInvalidParameter, 0, IoStage::transfer};
  auto* bytes = static_cast<unsigned char*>(buffer);
  IoResult result;
  // pread() may return less than asked, so the loop goes on until it returns 0. With 10 bytes in
  // the file, position 6 and length 8, it moves 4 bytes, then meets the end and reports 4 without
  // an error.
  while (result.moved < length) {
    const ssize_t n = ::pread(handle, bytes + result.moved, length - result.moved,
                              static_cast<off_t>(position) + static_cast<off_t>(result.moved));
    if (n == 0) break;  // end of file: a short read, not an error
    if (n < 0) {
      if (errno == EINTR) continue;
      return {transfer_error(errno, kDosReadFault), result.moved, IoStage::transfer};
    }
    result.moved += static_cast<std::size_t>(n);
  }
  return result;
}

IoResult PosixFileServices::write_at(FileHandle handle, std::uint32_t position, const void* data, std::size_t length) {
  bool may_write = false;
  if (!find(handle, may_write)) return {kDosInvalidHandle, 0, IoStage::seek};
  // The descriptor may well be writable though the caller asked for read-only, so the kernel would
  // not refuse this write.
  if (!may_write) return {kDosAccessDenied, 0, IoStage::transfer};
  if (data == nullptr && length > 0) return {kDosInvalidParameter, 0, IoStage::transfer};
  // A file ends at 4 GiB - 1 at the most, as 32-bit positions can address: what lies
  // beyond is refused as on a full disk.
  const std::uint64_t room = std::uint64_t{kLargestFileSize} - position;
  // At position 4294967290 the room is 5 bytes: a write of 8 stores 5 and then reports a full disk
  // with 5 moved.
  const std::size_t fitting = length > room ? static_cast<std::size_t>(room) : length;
  const auto* bytes = static_cast<const unsigned char*>(data);
  IoResult result;
  while (result.moved < fitting) {
    const ssize_t n = ::pwrite(handle, bytes + result.moved, fitting - result.moved,
                               static_cast<off_t>(position) + static_cast<off_t>(result.moved));
    if (n == 0) return {kDosDiskFull, result.moved, IoStage::transfer};
    if (n < 0) {
      if (errno == EINTR) continue;
      return {transfer_error(errno, kDosWriteFault), result.moved, IoStage::transfer};
    }
    result.moved += static_cast<std::size_t>(n);
  }
  if (fitting < length) return {kDosDiskFull, result.moved, IoStage::transfer};
  return result;
}

// fdatasync() covers the data and a changed size but may leave out timestamps. A new file's name
// needs commit_directory_entry() as well.
int PosixFileServices::commit(FileHandle handle) {
  bool may_write = false;
  if (!find(handle, may_write)) return kDosInvalidHandle;
  int result;
  do {
    result = ::fdatasync(handle);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? kDosOk : transfer_error(errno, kDosWriteFault);
}

// Takes the path of the entry and syncs the directory holding it, so the entry itself need not
// exist: the call also serves after a remove().
int PosixFileServices::commit_directory_entry(std::string_view path) {
  if (const int error = check_dos_path(path); error != kDosOk) return error;
  std::string host_path = resolve_path(path);
  while (host_path.size() > 1 && host_path.back() == '/') host_path.pop_back();
  const int fd = open_descriptor(parent_of(host_path), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : dos_error_from_errno(errno);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // A file system that cannot commit a directory on its own (EINVAL) keeps its entries
  // as durable as it can make them.
  const int error = result == 0 || errno == EINVAL ? kDosOk : transfer_error(errno, kDosWriteFault);
  ::close(fd);
  return error;
}

int PosixFileServices::close(FileHandle handle) {
  {
    // The entry goes before the descriptor does: once the kernel frees the number, another
    // thread's open may get it, and a late erase would drop that thread's entry.
    std::lock_guard guard(mutex_);
    if (open_files_.erase(handle) == 0) return kDosInvalidHandle;
  }
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (::close(handle) != 0 && errno != EINTR) return transfer_error(errno, kDosWriteFault);
  return kDosOk;
}

int PosixFileServices::remove(std::string_view path) {
  if (const int error = check_dos_path(path); error != kDosOk) return error;
  const std::string host_path = resolve_path(path);
  struct stat info {};
  if (::lstat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kDosAccessDenied;
  // As on DOS, a file that is open somewhere cannot be removed: probing with an exclusive
  // share and unlinking while holding it keeps others from opening it in between.
  const int probe = open_descriptor(host_path, O_RDONLY);
  // Unlinking depends on rights to the directory, not to the file: a file that may not be read can
  // still be removed, without the probe.
  if (probe < 0 && !permission_refused(errno)) return path_error(host_path, errno);
  if (probe >= 0) {
    if (const int error = share_lock(probe, Share::exclusive); error != kDosOk) {
      ::close(probe);
      return error;
    }
  }
  // Evaluated before the probe is closed, while errno is fresh and the lock still held.
  const int result = ::unlink(host_path.c_str()) == 0 ? kDosOk : path_error(host_path, errno);
  if (probe >= 0) ::close(probe);
  return result;
}

int PosixFileServices::exists(std::string_view path) {
  if (const int error = check_dos_path(path); error != kDosOk) return error;
  const std::string host_path = resolve_path(path);
  // Opening instead of asking stat() reports a file that cannot be read as an error. No share is
  // taken, so a file that is open exclusively still counts as there.
  const int fd = open_descriptor(host_path, O_RDONLY);
  if (fd < 0) return path_error(host_path, errno);
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular ? kDosOk : kDosAccessDenied;
}

int PosixFileServices::file_size(FileHandle handle, std::uint32_t& size) {
  size = 0;
  bool may_write = false;
  if (!find(handle, may_write)) return kDosInvalidHandle;
  struct stat info {};
  if (::fstat(handle, &info) != 0) return dos_error_from_errno(errno);
  // Positions are 32-bit: a larger file cannot be addressed.
  if (info.st_size > static_cast<off_t>(kLargestFileSize)) {
    return kDosInvalidParameter;
  }
  size = static_cast<std::uint32_t>(info.st_size);
  return kDosOk;
}

namespace {

// Where the page holding position begins, and how far the view reaches past it.
struct Span {
  off_t start;
  std::size_t length;
};

// mmap() wants an offset on a page boundary, so the span starts earlier and grows by the
// difference. With 4096-byte pages, position 10000 and length 100 give start 8192 and length 1808
// + 100 = 1908.
Span pages_of(std::uint32_t position, std::uint32_t length) {
  const auto page = static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE));
  const std::uint32_t start = position - position % page;
  return {static_cast<off_t>(start), std::size_t{position - start} + length};
}

}  // namespace

// Returns null on every failure. The mapping keeps its own hold on the file, so a view outlasts
// close() of the handle until unmap_view().
const std::uint8_t* PosixFileServices::map_view(FileHandle handle, std::uint32_t position, std::uint32_t length) {
  std::uint32_t size = 0;
  // A view of bytes beyond the end would fault when read.
  if (length == 0 || file_size(handle, size) != kDosOk || std::uint64_t{position} + length > size) return nullptr;
  const Span span = pages_of(position, length);
  void* base = ::mmap(nullptr, span.length, PROT_READ, MAP_SHARED, handle, span.start);
  if (base == MAP_FAILED) return nullptr;
  return static_cast<const std::uint8_t*>(base) + (static_cast<off_t>(position) - span.start);
}

// Needs the same position and length that map_view() got: the start of the mapping is not stored
// but worked out again from them.
void PosixFileServices::unmap_view(const std::uint8_t* view, std::uint32_t position, std::uint32_t length) {
  if (view == nullptr) return;
  const Span span = pages_of(position, length);
  ::munmap(const_cast<std::uint8_t*>(view - (static_cast<off_t>(position) - span.start)), span.length);
}

int PosixFileServices::lock_byte(FileHandle handle, std::uint64_t offset) {
  std::lock_guard guard(mutex_);
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return kDosInvalidHandle;
  OpenFile& file = it->second;
  // The kernel would grant this handle its own byte a second time, so the table has to refuse it.
  if (file.locked_bytes.count(offset) != 0) return kDosLockViolation;
  const short type = file.descriptor_writable ? F_WRLCK : F_RDLCK;
  if (const int error = set_byte_lock(handle, type, offset); error != kDosOk) return error;
  file.locked_bytes.insert(offset);
  return kDosOk;
}

int PosixFileServices::unlock_byte(FileHandle handle, std::uint64_t offset) {
  std::lock_guard guard(mutex_);
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return kDosInvalidHandle;
  OpenFile& file = it->second;
  // The kernel accepts unlocking a byte that is not locked, so this check too rests on the table.
  if (file.locked_bytes.count(offset) == 0) return kDosLockViolation;
  if (const int error = set_byte_lock(handle, F_UNLCK, offset); error != kDosOk) return error;
  file.locked_bytes.erase(offset);
  return kDosOk;
}

int PosixFileServices::byte_locked_elsewhere(FileHandle handle, std::uint64_t offset, bool& locked) {
  locked = false;
  {
    std::lock_guard guard(mutex_);
    if (open_files_.count(handle) == 0) return kDosInvalidHandle;
  }
  // A read lock conflicts with exactly the write locks of other open file descriptions.
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = static_cast<off_t>(offset);
  probe.l_len = 1;
  if (::fcntl(handle, F_OFD_GETLK, &probe) != 0) return dos_error_from_errno(errno);
  // F_OFD_GETLK sets the type to F_UNLCK when nothing conflicts. This handle's own locks do not
  // count as a conflict.
  locked = probe.l_type != F_UNLCK;
  return kDosOk;
}

// Just the forking thread lives on in the child. Holding the mutex keeps other threads from being
// halfway through a table change at the fork.
void PosixFileServices::before_fork() { mutex_.lock(); }

void PosixFileServices::after_fork_in_parent() { mutex_.unlock(); }

// Closing leaves the parent's locks alone, since they last until every copy of the descriptor is
// closed. The mutex is held since before_fork(), so the member close() would deadlock.
void PosixFileServices::after_fork_in_child() {
  for (const auto& [fd, file] : open_files_) ::close(fd);
  open_files_.clear();
  mutex_.unlock();
}

}  // namespace platform
