// File services that forward to others and fail on request, for tests of the layers above
// (in the spirit of LevelDB's FaultInjectionTestEnv):
//
//   FaultInjectingFileServices faulty;            // forwards to host_files()
//   install_file_services(&faulty);
//   faulty.short_write.times = 1;                 // the next write moves half its bytes
//   faulty.disk_space = 512;                      // files may grow by 512 more bytes in all
//   faulty.lock_refusal.after = 2;                // the third lock request ...
//   faulty.lock_refusal.times = 1;                // ... is refused (33)
//   ...
//   install_file_services(nullptr);
//
// Every knob is a Fault: it lets `after` calls of its kind through untouched, then makes
// the next `times` calls fail with `error`; a fault with times 0 is off. An injected
// failure never reaches the forwarded-to services, except where said below. Not thread-safe.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"

namespace platform {

struct Fault {
  int after = 0;
  int times = 0;
  int error = 0;

  // Counts one call of the fault's kind; true when this call is to fail.
  bool fires();
};

// How many calls of each kind reached the double (failed ones included).
struct FileCallCounts {
  int opens = 0, creates = 0, reads = 0, writes = 0, commits = 0, directory_commits = 0, closes = 0;
  int removes = 0, exists = 0, sizes = 0, locks = 0, unlocks = 0;
};

class FaultInjectingFileServices final : public FileServices {
 public:
  explicit FaultInjectingFileServices(FileServices& target = host_files()) : target_(target) {}

  // open and create fail before anything is opened; by default as "too many open files".
  Fault open_failure{0, 0, kDosTooManyOpenFiles};
  Fault create_failure{0, 0, kDosTooManyOpenFiles};
  // A read or write fails at the positioning stage (IoStage::seek), moving nothing.
  Fault seek_failure{0, 0, kDosInvalidFunction};
  // A read fails while moving its bytes (IoStage::transfer), moving nothing.
  Fault read_failure{0, 0, kDosReadFault};
  // A read moves only the first half of its bytes (rounded down) and reports `error`
  // (0 by default, as a read meeting the end of the file does).
  Fault short_read{0, 0, kDosOk};
  // A write fails while moving its bytes, moving nothing.
  Fault write_failure{0, 0, kDosWriteFault};
  // A write really writes only the first half of its bytes (rounded down) and reports
  // `error` with them (0 by default: DOS reports a short write without an error).
  Fault short_write{0, 0, kDosOk};
  // When set, the bytes by which files may still grow, together: a write that extends a
  // file past its end uses the space up; one that does not fit writes what fits and fails
  // with disk_full_error. Overwriting existing bytes needs no space.
  std::optional<std::uint64_t> disk_space;
  int disk_full_error = kDosDiskFull;
  Fault commit_failure{0, 0, kDosWriteFault};
  Fault directory_commit_failure{0, 0, kDosWriteFault};
  // close still closes the forwarded-to handle (as Linux does when close reports an
  // error), so a failed close leaks nothing; it only reports `error`.
  Fault close_failure{0, 0, kDosGeneralFailure};
  // remove fails and leaves the file where it is.
  Fault remove_failure{0, 0, kDosAccessDenied};
  // The "exist" test fails with `error` without looking.
  Fault exists_failure{0, 0, kDosTooManyOpenFiles};
  // lock_byte is refused without locking; unlock_byte is refused and the byte stays locked.
  Fault lock_refusal{0, 0, kDosLockViolation};
  Fault unlock_refusal{0, 0, kDosLockViolation};

  FileCallCounts calls;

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

 private:
  IoResult write_within_disk_space(FileHandle handle, std::uint32_t position, const void* data, std::size_t length);

  FileServices& target_;
};

}  // namespace platform
