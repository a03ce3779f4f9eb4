/*
 * Wraps another set of file services so that a test can make chosen calls fail. A call usually
 * bumps its counter in calls, asks its Fault whether it is to fail, and then either answers with
 * that fault's error or goes on to target_. Reads and writes ask several faults in a fixed order,
 * and writes also pass through a disk-space budget shared by the handles. Faults, counters and
 * budget are state that calls use up, so an outcome depends on the calls made before it.
 */
#include "platform/kernel/testing/fault_injecting_file_services.h"

#include <algorithm>

namespace platform {

// Looks at times before after, so a fault that is switched off does not use up its after count.
// With after 1 and times 2, four calls answer false, true, true, false, and both fields end at 0.
bool Fault::fires() {
  if (times <= 0) return false;
  if (after > 0) {
    --after;
    return false;
  }
  --times;
  return true;
}

int FaultInjectingFileServices::open(std::string_view path, Access access, Share share, FileHandle& handle) {
  ++calls.opens;
  if (open_failure.fires()) {
    // Overwrites whatever the caller's variable held, so a failed open cannot be mistaken for a
    // usable handle.
    handle = kNoFile;
    return open_failure.error;
  }
  return target_.open(path, access, share, handle);
}

int FaultInjectingFileServices::create(std::string_view path, FileHandle& handle) {
  ++calls.creates;
  if (create_failure.fires()) {
    handle = kNoFile;
    return create_failure.error;
  }
  return target_.create(path, handle);
}

IoResult FaultInjectingFileServices::read_at(FileHandle handle, std::uint32_t position, void* buffer,
                                             std::size_t length) {
  ++calls.reads;
  // A fault that fires returns at once, so the ones below do not count this call. seek_failure is
  // shared with write_at: reads and writes use up the same count.
  if (seek_failure.fires()) return {seek_failure.error, 0, IoStage::seek};
  if (read_failure.fires()) return {read_failure.error, 0, IoStage::transfer};
  if (short_read.fires()) {
    IoResult result = target_.read_at(handle, position, buffer, length / 2);
    // An error from the target wins over the injected one. With the default kDosOk the stage stays
    // none, and the caller can tell the short read only by moved.
    if (result.error == kDosOk) {
      result.error = short_read.error;
      result.failed_at = short_read.error == kDosOk ? IoStage::none : IoStage::transfer;
    }
    return result;
  }
  return target_.read_at(handle, position, buffer, length);
}

IoResult FaultInjectingFileServices::write_at(FileHandle handle, std::uint32_t position, const void* data,
                                              std::size_t length) {
  ++calls.writes;
  if (seek_failure.fires()) return {seek_failure.error, 0, IoStage::seek};
  if (write_failure.fires()) return {write_failure.error, 0, IoStage::transfer};
  if (short_write.fires()) {
    // The halved write still goes through the budget, so it uses up space and may itself end in
    // disk_full_error, which is then kept.
    IoResult result = write_within_disk_space(handle, position, data, length / 2);
    if (result.error == kDosOk) {
      result.error = short_write.error;
      result.failed_at = short_write.error == kDosOk ? IoStage::none : IoStage::transfer;
    }
    return result;
  }
  return write_within_disk_space(handle, position, data, length);
}

// Example: size 10, disk_space 6, 4 bytes at 8 end at 12, within the allowed 16, so they fit and
// cost 2. With size 12 and 4 left, 6 bytes at 12 would end at 18, so 4 are written and
// disk_full_error is reported.
IoResult FaultInjectingFileServices::write_within_disk_space(FileHandle handle, std::uint32_t position,
                                                             const void* data, std::size_t length) {
  if (!disk_space) return target_.write_at(handle, position, data, length);
  std::uint32_t size = 0;
  if (const int error = target_.file_size(handle, size); error != kDosOk) {
    return {error, 0, IoStage::seek};
  }
  // Only the bytes up to the end the remaining space allows land on the disk.
  const std::uint64_t end = std::uint64_t{position} + length;
  // Both ends are 64-bit sums, because a 32-bit position or size near its limit would wrap.
  const std::uint64_t allowed_end = std::uint64_t{size} + *disk_space;
  const bool fits = end <= allowed_end;
  // The comparison guards the unsigned subtraction: a position at or past allowed_end gives 0, not
  // a huge count.
  const std::size_t writable =
      fits ? length : static_cast<std::size_t>(allowed_end > position ? allowed_end - position : 0);
  IoResult result = target_.write_at(handle, position, data, writable);
  const std::uint64_t new_end = std::uint64_t{position} + result.moved;
  // Charges for what the target really moved, and only for the part past the old end. The min
  // keeps the budget from wrapping below 0.
  if (new_end > size) *disk_space -= std::min<std::uint64_t>(*disk_space, new_end - size);
  if (!fits && result.error == kDosOk) {
    result.error = disk_full_error;
    result.failed_at = IoStage::transfer;
  }
  return result;
}

int FaultInjectingFileServices::commit(FileHandle handle) {
  ++calls.commits;
  if (commit_failure.fires()) return commit_failure.error;
  return target_.commit(handle);
}

int FaultInjectingFileServices::commit_directory_entry(std::string_view path) {
  ++calls.directory_commits;
  if (directory_commit_failure.fires()) return directory_commit_failure.error;
  return target_.commit_directory_entry(path);
}

int FaultInjectingFileServices::close(FileHandle handle) {
  ++calls.closes;
  // The target closes first, so the handle is gone even when the call reports a failure. A fault
  // that fires replaces the target's own result.
  const int result = target_.close(handle);
  if (close_failure.fires()) return close_failure.error;
  return result;
}

int FaultInjectingFileServices::remove(std::string_view path) {
  ++calls.removes;
  if (remove_failure.fires()) return remove_failure.error;
  return target_.remove(path);
}

int FaultInjectingFileServices::exists(std::string_view path) {
  ++calls.exists;
  if (exists_failure.fires()) return exists_failure.error;
  return target_.exists(path);
}

int FaultInjectingFileServices::file_size(FileHandle handle, std::uint32_t& size) {
  // Counted, but no fault applies. The size query in write_within_disk_space goes straight to
  // target_ and is not counted.
  ++calls.sizes;
  return target_.file_size(handle, size);
}

int FaultInjectingFileServices::lock_byte(FileHandle handle, std::uint64_t offset) {
  ++calls.locks;
  if (lock_refusal.fires()) return lock_refusal.error;
  return target_.lock_byte(handle, offset);
}

int FaultInjectingFileServices::unlock_byte(FileHandle handle, std::uint64_t offset) {
  ++calls.unlocks;
  if (unlock_refusal.fires()) return unlock_refusal.error;
  return target_.unlock_byte(handle, offset);
}

int FaultInjectingFileServices::byte_locked_elsewhere(FileHandle handle, std::uint64_t offset, bool& locked) {
  // Neither counted nor open to a fault, so lock_refusal has no effect on this query.
  return target_.byte_locked_elsewhere(handle, offset, locked);
}

}  // namespace platform
