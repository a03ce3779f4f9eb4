/*
 * Passes each file call to target_ with its arguments unchanged and returns the answer as it came,
 * keeping no counts or other state of its own. The target is held by reference, so it must outlive
 * this object.
 */
#include "platform/kernel/testing/forwarding_file_services.h"

namespace platform {

// An override that wants the ordinary behaviour should call this version or target(). Going
// through the installed services would lead back to the same double when it is the one installed,
// and recurse without end.
int ForwardingFileServices::open(std::string_view path, Access access, Share share, FileHandle& handle) {
  return target_.open(path, access, share, handle);
}

int ForwardingFileServices::create(std::string_view path, FileHandle& handle) { return target_.create(path, handle); }

IoResult ForwardingFileServices::read_at(FileHandle handle, std::uint32_t position, void* buffer, std::size_t length) {
  return target_.read_at(handle, position, buffer, length);
}

IoResult ForwardingFileServices::write_at(FileHandle handle, std::uint32_t position, const void* data,
                                          std::size_t length) {
  return target_.write_at(handle, position, data, length);
}

int ForwardingFileServices::commit(FileHandle handle) { return target_.commit(handle); }

int ForwardingFileServices::commit_directory_entry(std::string_view path) {
  return target_.commit_directory_entry(path);
}

int ForwardingFileServices::close(FileHandle handle) { return target_.close(handle); }

int ForwardingFileServices::remove(std::string_view path) { return target_.remove(path); }

int ForwardingFileServices::exists(std::string_view path) { return target_.exists(path); }

int ForwardingFileServices::file_size(FileHandle handle, std::uint32_t& size) {
  // size is filled in by the target alone; nothing here gives it a value if the target fails.
  return target_.file_size(handle, size);
}

int ForwardingFileServices::lock_byte(FileHandle handle, std::uint64_t offset) {
  return target_.lock_byte(handle, offset);
}

int ForwardingFileServices::unlock_byte(FileHandle handle, std::uint64_t offset) {
  return target_.unlock_byte(handle, offset);
}

int ForwardingFileServices::byte_locked_elsewhere(FileHandle handle, std::uint64_t offset, bool& locked) {
  return target_.byte_locked_elsewhere(handle, offset, locked);
}

}  // namespace platform
