#include "locks.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "errors.h"
#include "instance.h"
#include "os_file.h"
#include "platform/kernel/dos_error.h"

namespace molbawin {

namespace {

constexpr std::uint32_t kFirstNodeLock = 32;
constexpr std::uint32_t kFileNumbersInLockWord = 1u << 8;
constexpr std::uint32_t kLockNumbersInLockWord = 1u << 24;
constexpr int kEagerRetries = 10;
constexpr auto kRetryPause = std::chrono::microseconds(300);

std::uint32_t units(std::uint32_t position, std::uint16_t unit) { return unit != 0 ? position / unit : position; }

// The handle of file number 0, in whose operating-system file every lock lies.
platform::FileHandle lock_file_handle() {
  IsamInstance& instance = current();
  if (instance.file_slots == 0) return platform::kNoFile;
  FileControlBlock& zero = *instance.slot(0);
  if (zero.status == kSlotVirtual && reopen_virtual(zero) != MOLBA_OK) return platform::kNoFile;
  return zero.handle;
}

int platform_lock(std::uint64_t offset) {
  const platform::FileHandle handle = lock_file_handle();
  if (handle == platform::kNoFile) return platform::kDosInvalidHandle;
  return platform::files().lock_byte(handle, offset);
}

int try_lock(std::uint64_t offset) {
  int& count = current().held_locks[offset];
  if (count > 0) {
    ++count;
    return 0;
  }
  const int error = platform_lock(offset);
  if (error == 0) {
    count = 1;
  } else {
    current().held_locks.erase(offset);
  }
  return error;
}

int lock_with_retries(std::uint64_t offset) {
  int error = try_lock(offset);
  for (int retry = 0; error != 0 && retry < kLockRetries; ++retry) {
    wait_for_holder(retry);
    error = try_lock(offset);
  }
  return error;
}

int unlock(std::uint64_t offset) {
  std::map<std::uint64_t, int>& held = current().held_locks;
  if (const auto found = held.find(offset); found != held.end()) {
    if (--found->second > 0) return 0;
    held.erase(found);
  }
  const platform::FileHandle handle = lock_file_handle();
  if (handle == platform::kNoFile) return platform::kDosInvalidHandle;
  return platform::files().unlock_byte(handle, offset);
}

// 0 for a platform success, else code with the platform's number in sysiocod.
std::int16_t outcome(int platform_error, std::int16_t code) {
  if (platform_error == 0) return MOLBA_OK;
  set_sysiocod(platform_error);
  return set_error(code);
}

std::uint32_t node_lock_number(std::uint32_t position, const FileControlBlock& file) {
  if (!file.is_index()) return position;
  if (position == file.hdrwritepos) return file.header.member;
  return units(position, file.header.nodesize) + kFirstNodeLock;
}

std::uint32_t record_lock_number(std::uint32_t position, const FileControlBlock& file) {
  if (file.is_fixed()) return units(position, file.header.reclen);
  if (file.is_index()) return units(position, file.header.nodesize);
  return position;
}

}  // namespace

// A holder usually lets go within moments, so the first retries only give way to it; later
// ones wait a little, so that the retries outlast a holder that is writing and committing
// without spinning the processor.
void wait_for_holder(int retry) {
  if (retry < kEagerRetries) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(kRetryPause);
  }
}

std::int16_t lock_writer(FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  return outcome(lock_with_retries(lock_offset(file.file_number, kFirstNodeLock)), MOLBA_ERR_NODE_LOCK);
}

std::int16_t unlock_writer(FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  return outcome(unlock(lock_offset(file.file_number, kFirstNodeLock)), MOLBA_ERR_NODE_UNLOCK);
}

// Without a lock file, or when the probe fails, no writer can be ruled out.
bool writer_active_elsewhere(FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks() || !lock_file_open()) return true;
  const platform::FileHandle handle = lock_file_handle();
  if (handle == platform::kNoFile) return true;
  bool locked = true;
  const std::uint64_t offset = lock_offset(file.file_number, kFirstNodeLock);
  return platform::files().byte_locked_elsewhere(handle, offset, locked) != 0 || locked;
}

bool node_locked_elsewhere(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks() || !lock_file_open()) return false;
  const platform::FileHandle handle = lock_file_handle();
  if (handle == platform::kNoFile) return false;
  bool locked = false;
  const std::uint64_t offset = lock_offset(file.file_number, node_lock_number(position, file));
  return platform::files().byte_locked_elsewhere(handle, offset, locked) == 0 && locked;
}

bool lock_file_open() {
  IsamInstance& instance = current();
  if (instance.file_slots == 0) return false;
  const FileControlBlock& zero = *instance.slot(0);
  return zero.status == kSlotVirtual || zero.handle != platform::kNoFile;
}

// Every program that shares a file derives its locks here, so the offsets are a protocol:
// (file number << 24) | n is kept wherever it names one pair alone, which is every file
// number below 256 with n below 2^24 (a byte position below 16 MiB, or a node or record
// number below it). A larger n would carry into the file-number bits and meet another
// pair's lock: node or record 2^24 + k of file f would take lock k of file f | 1 (for an
// odd f its own header or writer lock among them), and file number 256 would lock as file
// 0 does. Those pairs lock past 4 GiB, where no kept offset lies, one 4 GiB range per file
// number, in which n fits whole.
std::uint64_t lock_offset(std::int16_t file_number, std::uint32_t n) {
  const auto number = static_cast<std::uint16_t>(file_number);
  if (number < kFileNumbersInLockWord && n < kLockNumbersInLockWord) return (std::uint64_t{number} << 24) | n;
  return ((std::uint64_t{number} + 1) << 32) | n;
}

std::int16_t lock_node(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  const int error = lock_with_retries(lock_offset(file.file_number, node_lock_number(position, file)));
  return outcome(error, MOLBA_ERR_NODE_LOCK);
}

std::int16_t unlock_node(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  const int error = unlock(lock_offset(file.file_number, node_lock_number(position, file)));
  return outcome(error, MOLBA_ERR_NODE_UNLOCK);
}

std::uint64_t record_lock_offset(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  return lock_offset(file.file_number, record_lock_number(position, file));
}

void release_locks_except(const std::vector<std::uint64_t>& kept) {
  std::vector<std::uint64_t> stale;
  for (const auto& [offset, count] : current().held_locks) {
    if (std::find(kept.begin(), kept.end(), offset) == kept.end()) stale.push_back(offset);
  }
  for (const std::uint64_t offset : stale) {
    current().held_locks.erase(offset);
    const platform::FileHandle handle = lock_file_handle();
    if (handle != platform::kNoFile) platform::files().unlock_byte(handle, offset);
  }
}

std::int16_t lock_record(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  const std::uint64_t offset = lock_offset(file.file_number, record_lock_number(position, file));
  const int error = position == file.header.hdrpos ? lock_with_retries(offset) : try_lock(offset);
  return outcome(error, MOLBA_ERR_RECORD_LOCK);
}

std::int16_t unlock_record(std::uint32_t position, FileControlBlock& member_or_file) {
  FileControlBlock& file = member_or_file.physical();
  if (!file.uses_locks()) return MOLBA_OK;
  const int error = unlock(lock_offset(file.file_number, record_lock_number(position, file)));
  return outcome(error, MOLBA_ERR_RECORD_UNLOCK);
}

std::int16_t lock_header(FileControlBlock& file) {
  return file.physical().is_fixed() ? lock_space(file) : lock_node(file.hdrwritepos, file);
}

std::int16_t unlock_header(FileControlBlock& file) {
  return file.physical().is_fixed() ? unlock_space(file) : unlock_node(file.hdrwritepos, file);
}

std::int16_t lock_space(FileControlBlock& file) { return lock_record(file.physical().header.hdrpos, file); }

std::int16_t unlock_space(FileControlBlock& file) { return unlock_record(file.physical().header.hdrpos, file); }

}  // namespace molbawin
