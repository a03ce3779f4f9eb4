// File services that refuse every write of one OffsetRecord (28 bytes) and pass everything
// else through, so that only the engine's offset-file writes fail while the ISAM library's
// node and header writes go on.
#pragma once

#include "parlino/engine/offset_record.h"
#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"

namespace parlino::engine::testing {

class OffsetWriteFailure final : public platform::FileServices {
 public:
  OffsetWriteFailure() : target_(platform::host_files()) { platform::install_file_services(this); }
  ~OffsetWriteFailure() override { platform::install_file_services(nullptr); }

  int open(std::string_view path, platform::Access access, platform::Share share,
           platform::FileHandle& handle) override {
    return target_.open(path, access, share, handle);
  }
  int create(std::string_view path, platform::FileHandle& handle) override { return target_.create(path, handle); }
  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    return target_.read_at(handle, position, buffer, length);
  }
  platform::IoResult write_at(platform::FileHandle handle, std::uint32_t position, const void* data,
                              std::size_t length) override {
    if (length == kOffsetRecordSize) return {platform::kDosWriteFault, 0, platform::IoStage::transfer};
    return target_.write_at(handle, position, data, length);
  }
  int commit(platform::FileHandle handle) override { return target_.commit(handle); }
  int close(platform::FileHandle handle) override { return target_.close(handle); }
  int remove(std::string_view path) override { return target_.remove(path); }
  int exists(std::string_view path) override { return target_.exists(path); }
  int file_size(platform::FileHandle handle, std::uint32_t& size) override { return target_.file_size(handle, size); }
  int lock_byte(platform::FileHandle handle, std::uint32_t offset) override { return target_.lock_byte(handle, offset); }
  int unlock_byte(platform::FileHandle handle, std::uint32_t offset) override {
    return target_.unlock_byte(handle, offset);
  }

 private:
  platform::FileServices& target_;
};

}  // namespace parlino::engine::testing
