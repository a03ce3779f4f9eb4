// A search of a shared index takes no locks, so a read can catch a node while another
// program writes it. Such a torn image may be perfectly well-formed; only a second read
// that agrees with it makes it the node's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "molbawin.h"
#include "platform/kernel/forwarding_file_services.h"
#include "support/file_layer_support.h"

namespace {

constexpr int kKeyLength = 24;
constexpr std::uint32_t kExtension = 1024;

std::string key_of(int n) { return file_layer_test::numbered_key("torn", n, 3, kKeyLength); }

// The next `times` node reads (the fixture's nodes are 1536 bytes) see `key` with its last character changed, as a read that
// met a write half done would.
class TornNodeReads final : public platform::ForwardingFileServices {
 public:
  TornNodeReads(std::string key, int times) : key_(std::move(key)), times_(times) {
    previous_ = platform::install_file_services(this);
  }
  ~TornNodeReads() override { platform::install_file_services(previous_); }

  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    const platform::IoResult result = ForwardingFileServices::read_at(handle, position, buffer, length);
    if (length == 1536 && times_ > 0) {
      --times_;
      auto* bytes = static_cast<char*>(buffer);
      char* found = std::search(bytes, bytes + length, key_.begin(), key_.end());
      if (found != bytes + length) found[key_.size() - 1] ^= 1;
    }
    return result;
  }

 private:
  std::string key_;
  int times_;
  platform::FileServices* previous_ = nullptr;
};

class SharedNodeReadTest : public file_layer_test::FileLayerTest {
 protected:
  void SetUp() override {
    file_ = path("torn.idx");
    ASSERT_EQ(LOCCREIDX(0, file_.c_str(), kKeyLength, 0, 0, 0, kExtension, 0), 0);
    for (int n = 0; n < 20; ++n) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(100 + n), 0), 0);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 3), 0);
  }
  void TearDown() override { EXPECT_EQ(LOCCLSFIL(0, 0), 0); }

  std::string file_;
};

TEST_F(SharedNodeReadTest, ATornNodeIsReadAgainUntilTwoReadsAgree) {
  const std::string wanted = key_of(7);
  {
    TornNodeReads torn(wanted, 1);
    EXPECT_EQ(LOCEQLKEY(0, wanted.data()), 107u);
  }
  // Found in the cache, the node is still read again, and a torn read is not taken over
  // the image the cache holds.
  {
    TornNodeReads torn(wanted, 1);
    EXPECT_EQ(LOCEQLKEY(0, wanted.data()), 107u);
  }
  EXPECT_EQ(ERRMOLBA(), 0);
}

}  // namespace
