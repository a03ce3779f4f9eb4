// A variable-length record file damaged at random bytes (block headers, records, the
// free-space index's nodes, the header) and then used: every record call and the check
// must return with an error number or a sound answer, never read or write outside the
// buffers they are given (the sanitizers watch), and never run without end.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "molbawin.h"
#include "platform/kernel/testing/recording_message_box.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::Instance;
using varrec_test::TempDir;

constexpr std::int16_t kData = 2;
constexpr int kRecords = 60;
constexpr int kDamagedCopies = 300;

class VarrecRandomDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(instance_.init_result(), 0);
    ASSERT_EQ(LOCCREDAT(kData, path_.c_str(), 30, 1024, 6), 0);
    std::mt19937 random(99);
    for (int i = 0; i < kRecords; ++i) {
      const auto length = static_cast<std::uint32_t>(1 + random() % 200);
      const std::uint32_t at = LOCNEWVREC(kData, length);
      ASSERT_NE(at, 0u);
      ASSERT_EQ(LOCWRTVREC(kData, at, std::string(length, static_cast<char>('a' + i % 26)).data(), length), 0);
      positions_.push_back(at);
    }
    // Every other record back: a free-space index of several 128-byte nodes.
    for (int i = 0; i < kRecords; i += 2) ASSERT_EQ(LOCRETVREC(kData, positions_[i]), 0);
    ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
    original_ = varrec_test::read_file(path_);
  }

  // Runs every record call on the file the way a client would, then the check.
  void use_damaged_file(std::mt19937& random) {
    std::array<char, 4096> report{};
    LOCCHKFIL(kData, report.data(), report.size());
    for (std::uint32_t at : positions_) {
      const std::uint32_t length = LOCGTVLEN(kData, at);
      std::vector<char> buffer(length == 0 || length > 4096 ? 16 : length);
      const std::int16_t read = LOCRDVREC(kData, at, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
      if (read == 0) {
        EXPECT_LE(length, buffer.size());
      }
      switch (random() % 4) {
        case 0:
          LOCRETVREC(kData, at);
          break;
        case 1: {
          const std::string content(1 + random() % 120, 'w');
          LOCWRTVREC(kData, at, content.data(), static_cast<std::uint32_t>(content.size()));
          break;
        }
        case 2: {
          const std::uint32_t room = LOCNEWVREC(kData, static_cast<std::uint32_t>(1 + random() % 300));
          if (room != 0) LOCWRTVREC(kData, room, "new", 3);
          break;
        }
        default:
          break;
      }
    }
    LOCCHKFIL(kData, report.data(), report.size());
  }

  TempDir dir_;
  Instance instance_{"VARDAMAGE", 8, 3, 1};
  std::string path_ = dir_.file("damaged.dic");
  std::vector<std::uint32_t> positions_;
  std::vector<std::uint8_t> original_;
};

TEST_F(VarrecRandomDamageTest, EveryCallReturnsOnADamagedFile) {
  platform::RecordingMessageBox boxes;  // internal errors show their box here
  platform::ScopedMessageBoxBackend quiet(boxes);
  std::mt19937 random(2026);
  int opened = 0;
  for (int copy = 0; copy < kDamagedCopies; ++copy) {
    std::vector<std::uint8_t> image = original_;
    const int damages = 1 + static_cast<int>(random() % 6);
    for (int d = 0; d < damages; ++d) {
      // Mostly past the header, where the blocks and the index nodes are.
      const std::size_t at = random() % 8 == 0 ? random() % 128 : 128 + random() % (image.size() - 128);
      image[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
    }
    varrec_test::write_file(path_, image);
    if (LOCOPNFIL(kData, path_.c_str(), 0x4004) != 0) continue;
    ++opened;
    ASSERT_NO_FATAL_FAILURE(use_damaged_file(random)) << "copy " << copy;
    LOCCLSFIL(kData, 0);
  }
  EXPECT_GT(opened, kDamagedCopies / 2);
}

}  // namespace
