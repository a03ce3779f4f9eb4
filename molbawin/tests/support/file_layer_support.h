// Fixture of the file-layer tests: a private directory, a fresh instance sized as the
// add-in sizes its own (12 node buffers, file numbers 0 to 4, 1536-byte nodes), every
// message box recorded, and a fault-injecting file-service double in front of the real
// services, idle until a test arms one of its faults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instance.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "platform/kernel/testing/recording_message_box.h"
#include "support/varrec_support.h"

namespace file_layer_test {

using varrec_test::get16;
using varrec_test::get32;
using varrec_test::read_file;
using varrec_test::TempDir;
using varrec_test::write_file;

// prefix, n with at least `digits` digits, padded with spaces to length: ascending n give
// ascending keys.
std::string numbered_key(const std::string& prefix, int n, int digits, std::size_t length);

class FileLayerTest : public ::testing::Test {
 protected:
  FileLayerTest();
  ~FileLayerTest() override;

  std::string path(const std::string& name) const { return dir_.file(name); }
  molbawin::IsamInstance& instance() { return molbawin::current(); }
  molbawin::FileControlBlock& slot(int file_number) { return *instance().slot(static_cast<std::int16_t>(file_number)); }
  // Creates the user data file of the add-in on file number 2 and closes it.
  void create_user_file(const std::string& name);

  TempDir dir_;
  platform::RecordingMessageBox boxes_;
  platform::FaultInjectingFileServices faults_;

 private:
  platform::ScopedMessageBoxBackend use_boxes_{boxes_};
  platform::FileServices* previous_files_ = nullptr;
  molbawin::IsamInstance* previous_instance_ = nullptr;
};

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

// Bytes [from, to] of a file image all equal value.
::testing::AssertionResult all_bytes_are(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to,
                                         std::uint8_t value);

}  // namespace file_layer_test
