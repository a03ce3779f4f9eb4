// Opening and closing write a file's header (the open mode, the mark). When the file is
// shared, other programs change that header meanwhile (key count, root, space); what they
// wrote after this program read the header must survive its write.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/file_layer_support.h"

namespace {

using file_layer_test::get16;
using file_layer_test::get32;
using file_layer_test::put32;
using file_layer_test::read_file;
using file_layer_test::write_file;

constexpr std::size_t kNumrec = 8;
constexpr std::size_t kKeycount = 24;
constexpr std::size_t kFilmod = 48;
constexpr std::size_t kOpenmark = 56;

// Runs `meanwhile` once, right after the next read of a whole header at position 0: the
// moment at which another program's change would make the image just read stale.
class ChangeAfterHeaderRead final : public platform::InstalledForwardingFileServices {
 public:
  explicit ChangeAfterHeaderRead(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}

  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    const platform::IoResult result = ForwardingFileServices::read_at(handle, position, buffer, length);
    if (position == 0 && length == 128 && meanwhile_) std::exchange(meanwhile_, nullptr)();
    return result;
  }

 private:
  std::function<void()> meanwhile_;
};

class SharedHeaderTest : public file_layer_test::FileLayerTest {
 protected:
  void SetUp() override {
    file_ = path("shared.idx");
    ASSERT_EQ(LOCCREIDX(0, file_.c_str(), 24, 12, 0, 0, 1024, 0), 0);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  }

  // Another program's update of the stored header: a key count and a grown file.
  void other_program_adds(std::uint32_t keycount, std::uint32_t numrec) const {
    std::vector<std::uint8_t> bytes = read_file(file_);
    put32(bytes, kKeycount, keycount);
    put32(bytes, kNumrec, numrec);
    write_file(file_, bytes);
  }

  std::string file_;
};

TEST_F(SharedHeaderTest, OpeningSharedStoresItsModeWithoutSettingBackWhatOthersWrote) {
  const std::uint32_t numrec = get32(read_file(file_), kNumrec) + 1024;
  {
    ChangeAfterHeaderRead meanwhile([&] { other_program_adds(77, numrec); });
    ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 3), 0);
  }
  const std::vector<std::uint8_t> stored = read_file(file_);
  EXPECT_EQ(get16(stored, kFilmod), 3);
  EXPECT_EQ(get32(stored, kKeycount), 77u);
  EXPECT_EQ(get32(stored, kNumrec), numrec);
  EXPECT_EQ(LOCCLSFIL(0, 0), 0);
}

TEST_F(SharedHeaderTest, ClosingSharedWithAMarkKeepsWhatOthersWrote) {
  std::vector<std::uint8_t> bytes = read_file(file_);
  bytes[kOpenmark] = 1;
  write_file(file_, bytes);
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 0x4000 | 3), 0);
  const std::uint32_t numrec = get32(read_file(file_), kNumrec) + 1024;
  other_program_adds(55, numrec);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  const std::vector<std::uint8_t> stored = read_file(file_);
  EXPECT_EQ(stored[kOpenmark], 'R');
  EXPECT_EQ(get32(stored, kKeycount), 55u);
  EXPECT_EQ(get32(stored, kNumrec), numrec);
}

// An exclusive open is the file's only user: its image is the file's state and is written
// as it stands.
TEST_F(SharedHeaderTest, ClosingExclusiveWithAMarkWritesItsOwnImage) {
  std::vector<std::uint8_t> bytes = read_file(file_);
  const std::uint32_t numrec = get32(bytes, kNumrec);
  bytes[kOpenmark] = 1;
  write_file(file_, bytes);
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 0x4000), 0);
  other_program_adds(55, numrec + 1024);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  const std::vector<std::uint8_t> stored = read_file(file_);
  EXPECT_EQ(stored[kOpenmark], 'R');
  EXPECT_EQ(get32(stored, kKeycount), 0u);
  EXPECT_EQ(get32(stored, kNumrec), numrec);
}

}  // namespace
