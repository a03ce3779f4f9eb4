// File services that pass every call on to others unchanged. Test doubles derive from it
// and override only the calls they intercept. Views are not made: while a double is
// installed, every byte read goes through read_at, where it sees it (file_mapping.h).
#pragma once

#include "platform/kernel/file_services.h"

namespace platform {

class ForwardingFileServices : public FileServices {
 public:
  explicit ForwardingFileServices(FileServices& target = host_files()) : target_(target) {}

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

 protected:
  FileServices& target() const { return target_; }

 private:
  FileServices& target_;
};

// A forwarding double that is the services in use while it exists: tests derive from it to
// intercept a call for the span of a scope.
class InstalledForwardingFileServices : public ForwardingFileServices {
 public:
  InstalledForwardingFileServices() : previous_(install_file_services(this)) {}
  ~InstalledForwardingFileServices() override { install_file_services(previous_); }
  InstalledForwardingFileServices(const InstalledForwardingFileServices&) = delete;
  InstalledForwardingFileServices& operator=(const InstalledForwardingFileServices&) = delete;

 private:
  FileServices* previous_;
};

}  // namespace platform
