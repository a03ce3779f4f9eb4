// File installation: where a file belongs, and putting it there from a distribution
// medium, expanding it while copying when it is stored compressed.
//
// A compressed file is a gzip stream (one or more members, as gzip and zlib write them);
// it is recognised by its first bytes, whatever its name. Every other file is copied as it
// is. The copy goes into a temporary file in the destination directory that replaces the
// destination only once it is complete and on disk, so a failed installation never leaves a
// half-written destination; the old destination stays as it was.
//
// All file access goes through files(), so a test's fault-injecting services reach every
// read, write and removal; buffers come from movable memory, so its allocation failures
// reach the installation as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The result flags of install_file, combined with |; 0 when the file is in place.
enum InstallResult : std::uint32_t {
  // The source is missing, cannot be opened or read, or its compressed stream is damaged.
  kInstallSourceUnreadable = 0x0001,
  // The disk filled up while the temporary file was written.
  kInstallOutOfSpace = 0x0002,
  // A failure left the temporary file behind: it could not be removed.
  kInstallTemporaryFileLeft = 0x0004,
  // Another open holds the destination (the installation takes it exclusively for the
  // replacement, which every other open refuses, as on DOS); nothing was copied.
  kInstallFileInUse = 0x0008,
  // The temporary file cannot be created or written for another reason than a full disk
  // (the directory is missing, a device fault), or it cannot replace the destination.
  kInstallCannotCreate = 0x0010,
  // The buffers of the copy cannot be had.
  kInstallOutOfMemory = 0x0020,
};

// Where a file of that name belongs and where a copy of it lies now.
struct FileDestination {
  // The system directory for a file shared between programs, else the application's.
  std::string destination_directory;
  // The first of destination, application, Windows and system directory holding a copy;
  // empty when there is none.
  std::string current_directory;
  // Whether another open holds that copy, so it cannot be replaced now.
  bool current_in_use = false;
};

// Looks for the file in the usual places; changes nothing.
FileDestination find_file_destination(std::string_view file_name, std::string_view application_directory, bool shared);

enum InstallOption : std::uint32_t {
  // Leave a copy in the current directory in place when it differs from the destination
  // (else it is removed once the new file is in place).
  kInstallKeepOldCopy = 0x0001,
};

struct InstallRequest {
  std::string_view source_name;            // as it lies on the medium, e.g. "ENGDEU.AT_"
  std::string_view destination_name;       // as it is to be called, e.g. "ENGDEU.ATX"
  std::string_view source_directory;       // DOS-style, without trailing separator
  std::string_view destination_directory;  // DOS-style, without trailing separator
  std::string_view current_directory;      // where an old copy lies, empty for none
  std::uint32_t options = 0;
};

struct InstallOutcome {
  std::uint32_t flags = 0;
  // The temporary file's path when kInstallTemporaryFileLeft is set.
  std::string temporary_file;
};

InstallOutcome install_file(const InstallRequest& request);

}  // namespace platform
