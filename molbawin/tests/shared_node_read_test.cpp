// A search of a shared index takes no locks, so a read can catch a node while another
// program writes it. Such a torn image may be perfectly well-formed; while another program
// is changing the index, only a second read that agrees with it makes it the node's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/file_layer_support.h"

namespace {

using file_layer_test::get32;
using file_layer_test::read_file;

constexpr int kKeyLength = 24;
constexpr std::uint32_t kExtension = 1024;

std::string key_of(int n) { return file_layer_test::numbered_key("torn", n, 3, kKeyLength); }

// The next `times` node reads (the fixture's nodes are 1536 bytes) see `key` with its last
// character changed, as reads that meet a write half done do. `finished` runs after the
// last of them: the writer gets going again.
class TornNodeReads final : public platform::InstalledForwardingFileServices {
 public:
  TornNodeReads(std::string key, int times, std::function<void()> finished = {})
      : key_(std::move(key)), times_(times), finished_(std::move(finished)) {}

  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    const platform::IoResult result = ForwardingFileServices::read_at(handle, position, buffer, length);
    if (length == 1536 && times_ > 0) {
      auto* bytes = static_cast<char*>(buffer);
      char* found = std::search(bytes, bytes + length, key_.begin(), key_.end());
      if (found != bytes + length) found[key_.size() - 1] ^= 1;
      if (--times_ == 0 && finished_) finished_();
    }
    return result;
  }

 private:
  std::string key_;
  int times_;
  std::function<void()> finished_;
};

// Another program's change to the index under way: it holds the writer lock and has raised
// updcount, as every change does before its first node write, and raises it again at its end.
class WriterUnderWay {
 public:
  explicit WriterUnderWay(const std::string& file) : host_(platform::host_files()) {
    EXPECT_EQ(host_.open(file, platform::Access::read_write, platform::Share::deny_none, handle_), 0);
    EXPECT_EQ(host_.lock_byte(handle_, kWriterLock), 0);
    raise_updcount();
  }
  ~WriterUnderWay() {
    raise_updcount();
    EXPECT_EQ(host_.unlock_byte(handle_, kWriterLock), 0);
    EXPECT_EQ(host_.close(handle_), 0);
  }
  WriterUnderWay(const WriterUnderWay&) = delete;
  WriterUnderWay& operator=(const WriterUnderWay&) = delete;
  platform::FileHandle handle() const { return handle_; }

 private:
  static constexpr std::uint32_t kWriterLock = 32;  // of file number 0, the index itself here
  static constexpr std::uint32_t kUpdcount = 108;
  void raise_updcount() {
    std::uint32_t count = 0;
    EXPECT_EQ(host_.read_at(handle_, kUpdcount, &count, sizeof count).moved, sizeof count);
    ++count;
    EXPECT_EQ(host_.write_at(handle_, kUpdcount, &count, sizeof count).moved, sizeof count);
  }
  platform::FileServices& host_;
  platform::FileHandle handle_ = platform::kNoFile;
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
  WriterUnderWay writer(file_);
  {
    TornNodeReads torn(wanted, 1);
    EXPECT_EQ(LOCEQLKEY(0, wanted.data()), 107u);
  }
  // Nothing read while the change is under way is trusted in a later call: the cached node
  // is read again the same way.
  {
    TornNodeReads torn(wanted, 1);
    EXPECT_EQ(LOCEQLKEY(0, wanted.data()), 107u);
  }
  EXPECT_EQ(ERRMOLBA(), 0);
}

// A writer held up halfway through leaves the same torn image to every read meanwhile; it
// holds the node's lock all the while, which the reads wait out.
TEST_F(SharedNodeReadTest, ATornImageIsNotTakenWhileAnotherProgramHoldsTheNode) {
  const std::string wanted = key_of(7);
  const std::uint32_t root = get32(read_file(file_), 28);
  platform::FileServices& host = platform::host_files();
  WriterUnderWay writer(file_);
  const std::uint32_t node_lock = root / 1536 + 32;
  ASSERT_EQ(host.lock_byte(writer.handle(), node_lock), 0);
  {
    TornNodeReads torn(wanted, 3, [&] { host.unlock_byte(writer.handle(), node_lock); });
    EXPECT_EQ(LOCEQLKEY(0, wanted.data()), 107u);
  }
}

// Reads of whole nodes, by position.
class NodeReadCounts final : public platform::InstalledForwardingFileServices {
 public:
  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    if (length == 1536) ++reads[position];
    return ForwardingFileServices::read_at(handle, position, buffer, length);
  }
  std::map<std::uint32_t, int> reads;
};

// An estimate walks from the root ten times; within the one call each node is taken from
// the file once, not once per walk: with two agreeing reads while another program is
// changing the index, with one read (and the header read again) once it has finished. The
// next call finds in the cache the nodes it needs.
TEST_F(SharedNodeReadTest, AnEstimateReadsEachNodeOnce) {
  for (int n = 20; n < 600; ++n) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(100 + n), 0), 0);
  NodeReadCounts counts;
  for (int reads_per_node : {2, 1}) {
    {
      std::unique_ptr<WriterUnderWay> writer;
      if (reads_per_node == 2) writer = std::make_unique<WriterUnderWay>(file_);
      counts.reads.clear();
      EXPECT_NEAR(LOCESTKEY(0, key_of(100).data(), key_of(500).data()), 400, 60);
    }
    ASSERT_FALSE(counts.reads.empty());
    for (const auto& [position, reads] : counts.reads) EXPECT_EQ(reads, reads_per_node) << "node at " << position;
  }
  counts.reads.clear();
  EXPECT_EQ(LOCEQLKEY(0, key_of(100).data()), 200u);
  EXPECT_TRUE(counts.reads.empty());
}

// Header reads go to the file (an installed double keeps reads off its view) and are counted
// from zero again by count(), as are node reads by position; then `meanwhile` runs once,
// right after the second header read.
class HeaderAndNodeReads final : public platform::InstalledForwardingFileServices {
 public:
  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    const platform::IoResult result = ForwardingFileServices::read_at(handle, position, buffer, length);
    if (length == 1536) ++node_reads[position];
    if (position == 0 && length == 128 && ++header_reads == 2 && meanwhile_) std::exchange(meanwhile_, nullptr)();
    return result;
  }
  void count(std::function<void()> meanwhile = {}) {
    header_reads = 0;
    node_reads.clear();
    meanwhile_ = std::move(meanwhile);
  }
  int header_reads = 0;
  std::map<std::uint32_t, int> node_reads;

 private:
  std::function<void()> meanwhile_;
};

// Another program's change is under way while a call reads the header twice and finds the
// two reads agreeing, and ends right after the second. Its lock, probed between the two
// reads, was held: nothing the call reads is trusted as it stands. Every node is read until
// two reads agree, and the header is not read a third time to vouch for a single read.
TEST_F(SharedNodeReadTest, AHeaderReadWhileAChangeIsUnderWayVouchesForNothingThoughTheChangeEndsRightAfter) {
  for (int n = 20; n < 200; ++n) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(100 + n), 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  auto writer = std::make_unique<WriterUnderWay>(file_);
  HeaderAndNodeReads reads;
  ASSERT_EQ(LOCOPNFIL(0, file_.c_str(), 3), 0);
  reads.count([&] { writer.reset(); });
  EXPECT_EQ(LOCEQLKEY(0, key_of(150).data()), 250u);
  EXPECT_EQ(reads.header_reads, 2);
  ASSERT_FALSE(reads.node_reads.empty());
  for (const auto& [position, count] : reads.node_reads) EXPECT_EQ(count, 2) << "node at " << position;
  // The change has ended: the next call begins a generation it can trust.
  reads.count();
  EXPECT_EQ(LOCEQLKEY(0, key_of(150).data()), 250u);
  ASSERT_FALSE(reads.node_reads.empty());
  for (const auto& [position, count] : reads.node_reads) EXPECT_EQ(count, 1) << "node at " << position;
}

// Over nodes that have not changed, an estimate's walks find what the last one found, and
// reads nothing; after another program's change it walks again.
TEST_F(SharedNodeReadTest, ARepeatedEstimateWalksAgainOnlyAfterAChange) {
  for (int n = 20; n < 600; ++n) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(100 + n), 0), 0);
  const std::uint32_t first = LOCESTKEY(0, key_of(100).data(), key_of(500).data());
  NodeReadCounts counts;
  EXPECT_EQ(LOCESTKEY(0, key_of(100).data(), key_of(500).data()), first);
  EXPECT_EQ(LOCFRCKEY(0, std::string(kKeyLength, ' ').data(), 50),
            LOCFRCKEY(0, std::string(kKeyLength, ' ').data(), 50));
  EXPECT_TRUE(counts.reads.empty());
  { WriterUnderWay writer(file_); }
  EXPECT_EQ(LOCESTKEY(0, key_of(100).data(), key_of(500).data()), first);
  EXPECT_FALSE(counts.reads.empty());
}

}  // namespace
