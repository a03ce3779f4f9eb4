/*
 * Finds where a file belongs, and installs a file by way of a temporary one. install_file opens
 * the source, takes the destination exclusively, fills a temporary file in the destination
 * directory and renames it over the destination. The first chunk read decides whether the source
 * is copied or inflated. Failures travel as install flags, with 0 letting the next step run, and
 * DOS errors are turned into flags on the way. The small handle and buffer classes release what
 * they hold on every return path.
 */
#include "platform/kernel/file_install.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/movable_memory.h"
#include "platform/kernel/windows_directory.h"

namespace platform {
namespace {

// SourceReader::next always asks for this many bytes, so every buffer given to it must be at least
// this large.
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kGzipWindowBits = 15 + 16;  // zlib's way of asking for gzip framing only
constexpr int kTemporaryNameAttempts = 1000;

std::string join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '\\';
  path += name;
  return path;
}

bool is_disk_full(int error) { return error == kDosDiskFull || error == kDosHandleDiskFull; }

// A locked movable block for the span of a scope.
class MovableBuffer {
 public:
  explicit MovableBuffer(std::size_t size) : handle_(allocate_movable(size)) {
    if (handle_ != kNoMemory) bytes_ = static_cast<unsigned char*>(lock_movable(handle_));
  }
  ~MovableBuffer() {
    if (handle_ == kNoMemory) return;
    unlock_movable(handle_);
    free_movable(handle_);
  }
  MovableBuffer(const MovableBuffer&) = delete;
  MovableBuffer& operator=(const MovableBuffer&) = delete;

  unsigned char* bytes() const { return bytes_; }

 private:
  MovableHandle handle_;
  unsigned char* bytes_ = nullptr;
};

// A file opened through files(), closed with the scope.
class OpenFile {
 public:
  OpenFile() = default;
  ~OpenFile() { close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  FileHandle& handle() { return handle_; }
  // Forgets the handle even when closing fails, so a second close, such as the destructor's, does
  // nothing and returns kDosOk.
  int close() {
    if (handle_ == kNoFile) return kDosOk;
    const int error = files().close(handle_);
    handle_ = kNoFile;
    return error;
  }

 private:
  FileHandle handle_ = kNoFile;
};

// Reads the source front to back; any failure makes it unreadable.
class SourceReader {
 public:
  explicit SourceReader(FileHandle handle) : handle_(handle) {}

  // The next bytes into buffer; 0 at the end. False when the read failed.
  bool next(unsigned char* buffer, std::size_t& moved) {
    const IoResult result = files().read_at(handle_, position_, buffer, kChunk);
    moved = result.moved;
    position_ += static_cast<std::uint32_t>(result.moved);
    return result.error == kDosOk;
  }

 private:
  FileHandle handle_;
  std::uint32_t position_ = 0;
};

// Appends to the temporary file; a failure is a full disk or a file that cannot be made.
class TemporaryWriter {
 public:
  explicit TemporaryWriter(FileHandle handle) : handle_(handle) {}

  std::uint32_t write(const unsigned char* data, std::size_t length) {
    const IoResult result = files().write_at(handle_, position_, data, length);
    position_ += static_cast<std::uint32_t>(result.moved);
    if (result.error == kDosOk && result.moved == length) return 0;
    // DOS reports a write cut short by a full disk without an error.
    if (is_disk_full(result.error) || result.error == kDosOk) return kInstallOutOfSpace;
    return kInstallCannotCreate;
  }

 private:
  FileHandle handle_;
  std::uint32_t position_ = 0;
};

bool starts_gzip_stream(const unsigned char* bytes, std::size_t length) {
  return length >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

// The buffer arrives holding the first chunk. An empty source has first_length 0, so nothing is
// written and the result is success.
std::uint32_t copy_plain(SourceReader& source, TemporaryWriter& out, unsigned char* buffer, std::size_t first_length) {
  std::size_t length = first_length;
  while (length > 0) {
    if (const std::uint32_t failure = out.write(buffer, length); failure != 0) return failure;
    if (!source.next(buffer, length)) return kInstallSourceUnreadable;
  }
  return 0;
}

// Expands the gzip members that fill the source, beginning with the bytes already read.
std::uint32_t copy_expanded(SourceReader& source, TemporaryWriter& out, unsigned char* input, std::size_t first_length,
                            unsigned char* output) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return kInstallOutOfMemory;
  stream.next_in = input;
  stream.avail_in = static_cast<uInt>(first_length);
  std::uint32_t failure = 0;
  // Set when inflate has just finished a member; the source may end only then.
  bool member_ended = false;
  while (failure == 0) {
    // Input is read only when used up, because one chunk can expand into many output chunks.
    if (stream.avail_in == 0) {
      std::size_t length = 0;
      if (!source.next(input, length)) {
        failure = kInstallSourceUnreadable;
        break;
      }
      if (length == 0) {
        if (!member_ended) failure = kInstallSourceUnreadable;  // cut short
        break;
      }
      stream.next_in = input;
      stream.avail_in = static_cast<uInt>(length);
    }
    if (member_ended) {  // more bytes after a member: the next member
      // The reset keeps next_in and avail_in, so the next member starts with the bytes left over
      // from this read.
      inflateReset(&stream);
      member_ended = false;
    }
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(kChunk);
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR means only that no progress was possible, so it is not a failure and the loop
    // goes on.
    if (status == Z_MEM_ERROR) {
      failure = kInstallOutOfMemory;
    } else if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      failure = kInstallSourceUnreadable;
    } else {
      // avail_out is the room left: with 60000 of the 65536 bytes unused, 5536 are written.
      failure = out.write(output, kChunk - stream.avail_out);
      member_ended = status == Z_STREAM_END;
    }
  }
  inflateEnd(&stream);
  return failure;
}

// Creates a file of a fresh name in the directory.
int create_temporary(std::string_view directory, std::string& path, FileHandle& handle) {
  // Starts as "exists" so that the first attempt runs. A taken name moves the search on from
  // ~INS0000.TMP to ~INS0001.TMP; any other error ends it at once, and when ~INS0999.TMP is taken
  // too the caller gets 80.
  int error = kDosFileExists;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && error == kDosFileExists; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "~INS%04d.TMP", attempt);
    path = join(directory, name);
    error = files().create(path, handle);
  }
  return error;
}

std::uint32_t creation_failure(int error) { return is_disk_full(error) ? kInstallOutOfSpace : kInstallCannotCreate; }

// Copies the whole source into the temporary file and makes it durable.
std::uint32_t fill_temporary(FileHandle source_handle, OpenFile& temporary) {
  MovableBuffer input(kChunk);
  MovableBuffer output(kChunk);
  if (input.bytes() == nullptr || output.bytes() == nullptr) return kInstallOutOfMemory;
  SourceReader source(source_handle);
  TemporaryWriter out(temporary.handle());
  std::size_t length = 0;
  if (!source.next(input.bytes(), length)) return kInstallSourceUnreadable;
  const std::uint32_t failure = starts_gzip_stream(input.bytes(), length)
                                    ? copy_expanded(source, out, input.bytes(), length, output.bytes())
                                    : copy_plain(source, out, input.bytes(), length);
  if (failure != 0) return failure;
  // Committing and closing come before the caller's rename, so an error that shows only here still
  // leaves the old destination in place.
  if (const int error = files().commit(temporary.handle()); error != kDosOk) return creation_failure(error);
  if (const int error = temporary.close(); error != kDosOk) return creation_failure(error);
  return 0;
}

// Compares resolved host paths, so spellings of an existing directory that differ only in case or
// separator can match.
bool same_directory(std::string_view a, std::string_view b) { return resolve_path(a) == resolve_path(b); }

}  // namespace

FileDestination find_file_destination(std::string_view file_name, std::string_view application_directory, bool shared) {
  FileDestination found;
  found.destination_directory = shared ? system_directory() : std::string(application_directory);
  // The list may name a directory twice, which changes nothing: the first directory with a copy
  // ends the search.
  for (const std::string& directory :
       {found.destination_directory, std::string(application_directory), windows_directory(), system_directory()}) {
    if (directory.empty() || files().exists(join(directory, file_name)) != kDosOk) continue;
    found.current_directory = directory;
    FileHandle handle = kNoFile;
    // An exclusive open is refused while anyone else has the file open; other errors do not count
    // as in use.
    found.current_in_use =
        files().open(join(directory, file_name), Access::read_only, Share::exclusive, handle) == kDosSharingViolation;
    if (handle != kNoFile) files().close(handle);
    break;
  }
  return found;
}

InstallOutcome install_file(const InstallRequest& request) {
  InstallOutcome outcome;
  OpenFile source;
  if (files().open(join(request.source_directory, request.source_name), Access::read_only, Share::deny_none,
                   source.handle()) != kDosOk) {
    outcome.flags = kInstallSourceUnreadable;
    return outcome;
  }
  // Held exclusively until the new file has replaced it, so no program opens the old
  // destination halfway through.
  const std::string destination = join(request.destination_directory, request.destination_name);
  OpenFile old_destination;
  // Only a sharing violation stops the installation. A destination that does not exist yet leaves
  // the handle at kNoFile and the work goes on.
  if (files().open(destination, Access::read_only, Share::exclusive, old_destination.handle()) ==
      kDosSharingViolation) {
    outcome.flags = kInstallFileInUse;
    return outcome;
  }
  std::string temporary_path;
  OpenFile temporary;
  if (const int error = create_temporary(request.destination_directory, temporary_path, temporary.handle());
      error != kDosOk) {
    outcome.flags = creation_failure(error);
    return outcome;
  }
  outcome.flags = fill_temporary(source.handle(), temporary);
  // std::rename needs host paths, hence resolve_path. Both names lie in one directory, so the
  // replacement is a single step on POSIX systems.
  if (outcome.flags == 0 && std::rename(resolve_path(temporary_path).c_str(), resolve_path(destination).c_str()) != 0) {
    outcome.flags = kInstallCannotCreate;
  }
  if (outcome.flags != 0) {
    // remove reports 32 while the file is open, so the temporary must be closed first.
    temporary.close();
    if (files().remove(temporary_path) != kDosOk) {
      outcome.flags |= kInstallTemporaryFileLeft;
      outcome.temporary_file = temporary_path;
    }
    return outcome;
  }
  old_destination.close();
  // The old copy goes only after the rename succeeded. Without the directory comparison, a current
  // directory equal to the destination would have the new file deleted. A failed removal leaves
  // the flags at 0.
  if ((request.options & kInstallKeepOldCopy) == 0 && !request.current_directory.empty() &&
      !same_directory(request.current_directory, request.destination_directory)) {
    files().remove(join(request.current_directory, request.destination_name));
  }
  return outcome;
}

}  // namespace platform
