/*
 * Builds the surroundings of a file-layer test and takes them down again, and patches, checks and
 * names raw test data. The constructor saves the current services and instance, then registers its
 * own instance behind the fault double; the destructor restores both in reverse order. put32
 * writes through put16, low byte first, so patched images match what get16 and get32 read.
 */
#include "support/file_layer_support.h"

#include "molbawin.h"

namespace file_layer_test {

FileLayerTest::FileLayerTest() {
  previous_files_ = platform::install_file_services(&faults_);
  previous_instance_ = molbawin::current_instance();
  molbawin::make_current(nullptr);
  // EXPECT, because the fatal ASSERT macros cannot be used in a constructor.
  EXPECT_EQ(REGMOLBA("FILELAYER"), 0);
  EXPECT_EQ(LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0), 0);
}

// The loop must finish before previous_instance_ is made current, or it would unregister that one
// too.
FileLayerTest::~FileLayerTest() {
  while (molbawin::current_instance() != nullptr) UNRMOLBA(WCHMOLBA());
  molbawin::make_current(previous_instance_);
  platform::install_file_services(previous_files_);
}

void FileLayerTest::create_user_file(const std::string& name) {
  ASSERT_EQ(LOCCREDAT(2, path(name).c_str(), 30, 1024, 6), 0);
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, static_cast<std::uint16_t>(value));
  put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

::testing::AssertionResult all_bytes_are(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to,
                                         std::uint8_t value) {
  if (to >= bytes.size()) return ::testing::AssertionFailure() << "file has only " << bytes.size() << " bytes";
  for (std::size_t at = from; at <= to; ++at) {
    if (bytes[at] != value) {
      return ::testing::AssertionFailure() << "byte " << at << " is " << int(bytes[at]) << ", not " << int(value);
    }
  }
  return ::testing::AssertionSuccess();
}

std::string numbered_key(const std::string& prefix, int n, int digits, std::size_t length) {
  std::string number = std::to_string(n);
  // 7 with 6 digits becomes 000007; a longer number stays whole and then sorts out of order.
  if (number.size() < static_cast<std::size_t>(digits)) number.insert(0, digits - number.size(), '0');
  std::string key = prefix + number;
  key.resize(length, ' ');
  return key;
}

}  // namespace file_layer_test
