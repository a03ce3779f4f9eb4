// File services that refuse every write of one OffsetRecord (28 bytes) and pass everything
// else through, so that only the engine's offset-file writes fail while the ISAM library's
// node and header writes go on.
#pragma once

#include "parlino/dataset/offset_record.h"
#include "platform/kernel/dos_error.h"
#include "platform/kernel/testing/forwarding_file_services.h"

namespace parlino::engine::testing {

class OffsetWriteFailure final : public platform::InstalledForwardingFileServices {
 public:
  platform::IoResult write_at(platform::FileHandle handle, std::uint32_t position, const void* data,
                              std::size_t length) override {
    if (length == dataset::kOffsetRecordSize) return {platform::kDosWriteFault, 0, platform::IoStage::transfer};
    return ForwardingFileServices::write_at(handle, position, data, length);
  }
};

}  // namespace parlino::engine::testing
