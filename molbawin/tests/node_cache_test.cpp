// The node cache: hashed lookup, hits and misses, least-recently-used replacement (also
// against a model in a larger cache), shared files read fresh, loads that
// fail, and the internal errors of modified buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "file_header.h"
#include "file_io.h"
#include "molbawin.h"
#include "node_cache.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using molbawin::NodeBuffer;

constexpr std::uint32_t kNode = 1536;
constexpr int kNodes = 14;

class NodeCacheTest : public FileLayerTest {
 protected:
  // An index on file number 1 whose file holds `nodes` empty leaves after its header node;
  // node i (from 1) lies at i * 1536 and carries i in its spare bytes 12..15.
  void make_index(std::uint16_t mode, int nodes = kNodes) {
    ASSERT_EQ(LOCCREIDX(1, path("nodes.idx").c_str(), 10, 0, 1, 0, 0, 0x0800), 0);
    ASSERT_EQ(LOCCLSFIL(1, 0), 0);
    Bytes bytes = read_file(path("nodes.idx"));
    bytes.resize(kNode * static_cast<std::size_t>(nodes + 1), 0);
    for (int i = 1; i <= nodes; ++i) {
      put32(bytes, i * kNode + 12, static_cast<std::uint32_t>(i));
      bytes[i * kNode + 17] = 1;
    }
    write_file(path("nodes.idx"), bytes);
    ASSERT_EQ(LOCOPNFIL(1, path("nodes.idx").c_str(), mode), 0);
  }

  NodeBuffer* lookup(int node, int mode = 0) {
    return molbawin::node_lookup(mode, static_cast<std::uint32_t>(node) * kNode, slot(1));
  }
  static std::uint32_t tag(const NodeBuffer* buffer) { return molbawin::load_le32(buffer->image() + 12); }
};

TEST_F(NodeCacheTest, BucketsHashTheWholePosition) {
  EXPECT_EQ(instance().hash_buckets, 3);
  EXPECT_EQ(instance().hash_shift, 10);
  struct Case {
    std::uint32_t position;
    int bucket;
  };
  for (const Case& c : {Case{1536, 1}, Case{4608, 1}, Case{3072, 0}, Case{6144, 0}, Case{2048, 2},
                        Case{0x10000 + 1536, 2}, Case{0x30000 + 1536, 1}, Case{0xFFFF0000u + 2048, 2}}) {
    EXPECT_EQ(molbawin::node_bucket(c.position), c.bucket) << c.position;
  }
}

TEST_F(NodeCacheTest, SecondLookupIsAHitWithoutARead) {
  make_index(0);
  const auto& counters = instance();
  const std::uint32_t requests = counters.node_requests;
  const std::uint32_t hits = counters.node_hits;
  const int reads = faults_.calls.reads;
  NodeBuffer* first = lookup(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tag(first), 3u);
  EXPECT_EQ(first->position, 3 * kNode);
  EXPECT_EQ(first->file_number, 1);
  EXPECT_EQ(first->host_file_number, 1);
  EXPECT_EQ(first->index, &slot(1));
  EXPECT_EQ(first->node.image, first->image());
  EXPECT_EQ(lookup(3), first);
  EXPECT_EQ(lookup(3, molbawin::kLookupProbe), first);
  EXPECT_EQ(lookup(4, molbawin::kLookupProbe), nullptr);
  EXPECT_EQ(faults_.calls.reads - reads, 1);
  EXPECT_EQ(counters.node_requests - requests, 2u);
  EXPECT_EQ(counters.node_hits - hits, 1u);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  EXPECT_EQ(first->file_number, -1);  // closing released it
}

TEST_F(NodeCacheTest, LeastRecentlyUsedBufferIsReplaced) {
  make_index(0);
  for (int node = 1; node <= 12; ++node) ASSERT_NE(lookup(node), nullptr) << node;
  ASSERT_NE(lookup(1), nullptr);  // node 2 is now the least recently used
  ASSERT_NE(lookup(13), nullptr);
  EXPECT_EQ(lookup(2, molbawin::kLookupProbe), nullptr);
  EXPECT_NE(lookup(1, molbawin::kLookupProbe), nullptr);
  EXPECT_NE(lookup(3, molbawin::kLookupProbe), nullptr);
  // A released buffer is the next one reused.
  NodeBuffer* seven = lookup(7);
  molbawin::node_release(*seven);
  EXPECT_EQ(lookup(14), seven);
  EXPECT_EQ(tag(seven), 14u);
  EXPECT_NE(lookup(3, molbawin::kLookupProbe), nullptr);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

// Random lookups in a cache of 40 buffers (several per bucket) over an index of 70 nodes,
// against a model of last uses: every answer is its node, a read happens exactly for a node
// not cached, every buffer is used, and the nodes of the last 40 distinct uses stay cached.
TEST_F(NodeCacheTest, ALargeCacheKeepsEveryRecentlyUsedNode) {
  constexpr int kBuffers = 40;
  constexpr int kIndexNodes = 70;
  ASSERT_EQ(UNRMOLBA("FILELAYER"), 0);
  ASSERT_EQ(REGMOLBA("FILELAYER"), 0);
  ASSERT_EQ(LOCINTREEX(kBuffers, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0), 0);
  make_index(0, kIndexNodes);
  std::mt19937 random(12);
  std::map<int, int> last_use;  // node -> number of the lookup that used it last
  const auto cached = [&](int node) { return lookup(node, molbawin::kLookupProbe) != nullptr; };
  for (int step = 0; step < 20000; ++step) {
    // Mostly a few hot nodes, as a descent's upper levels are, and the rest at random.
    const int node =
        random() % 3 == 0 ? 1 + static_cast<int>(random() % 6) : 1 + static_cast<int>(random() % kIndexNodes);
    const bool was_cached = cached(node);
    const int reads = faults_.calls.reads;
    NodeBuffer* buffer = lookup(node);
    ASSERT_NE(buffer, nullptr) << step;
    ASSERT_EQ(tag(buffer), static_cast<std::uint32_t>(node)) << step;
    ASSERT_EQ(faults_.calls.reads - reads, was_cached ? 0 : 1) << step;
    last_use[node] = step;
    std::vector<std::pair<int, int>> by_recency;
    for (const auto& [n, used] : last_use) by_recency.emplace_back(used, n);
    std::sort(by_recency.rbegin(), by_recency.rend());
    const std::size_t kept = std::min<std::size_t>(by_recency.size(), kBuffers);
    for (std::size_t i = 0; i < kept; ++i) ASSERT_TRUE(cached(by_recency[i].second)) << step << " rank " << i;
    int held = 0;
    for (int n = 1; n <= kIndexNodes; ++n) held += cached(n) ? 1 : 0;
    ASSERT_EQ(held, std::min<int>(static_cast<int>(last_use.size()), kBuffers)) << step;
  }
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

// Another program's change: the node's tag, and updcount raised as every change does.
void change_node_and_header(const std::string& file, std::uint32_t tag) {
  Bytes bytes = read_file(file);
  put32(bytes, 2 * kNode + 12, tag);
  put32(bytes, 108, get32(bytes, 108) + 1);
  write_file(file, bytes);
}

TEST_F(NodeCacheTest, SharedFileNodesAreKeptWhileTheHeaderStandsAndDroppedAfterAWrite) {
  ASSERT_EQ(LOCCREDAT(0, path("lockfile.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  ASSERT_EQ(LOCOPNFIL(0, path("lockfile.dat").c_str(), 1), 0);  // shared: another program locks in it
  make_index(1);
  // Every call of a shared file begins with a header read.
  const auto next_call = [&] {
    molbawin::begin_call();
    ASSERT_EQ(molbawin::read_header(slot(1)), 0);
  };
  const auto reads_by = [&](int node) {
    const int before = faults_.calls.reads;
    EXPECT_NE(lookup(node), nullptr);
    return faults_.calls.reads - before;
  };
  next_call();
  // Nothing changed: a node is read once, then the header again.
  EXPECT_EQ(reads_by(2), 2);
  NodeBuffer* buffer = lookup(2);
  next_call();
  EXPECT_EQ(reads_by(2), 0);
  // Another program changed the node and the header: the next call reads the node again.
  change_node_and_header(path("nodes.idx"), 0xABCD);
  next_call();
  EXPECT_EQ(reads_by(2), 2);
  EXPECT_EQ(lookup(2), buffer);
  EXPECT_EQ(tag(buffer), 0xABCDu);
  // While another program holds the writer lock, nothing read is kept beyond its call, and
  // a node is taken when two reads in a row agree.
  platform::FileServices& host = platform::host_files();
  platform::FileHandle writer = platform::kNoFile;
  ASSERT_EQ(host.open(path("lockfile.dat"), platform::Access::read_write, platform::Share::deny_none, writer), 0);
  ASSERT_EQ(host.lock_byte(writer, (1u << 24) | 32u), 0);
  change_node_and_header(path("nodes.idx"), 0xBCDE);
  for (std::uint32_t expected : {0xBCDEu, 0xCDEFu}) {
    next_call();
    EXPECT_EQ(reads_by(2), 2);
    EXPECT_EQ(tag(buffer), expected);
    Bytes bytes = read_file(path("nodes.idx"));
    put32(bytes, 2 * kNode + 12, 0xCDEF);  // written under the lock, the header as it was
    write_file(path("nodes.idx"), bytes);
  }
  ASSERT_EQ(host.unlock_byte(writer, (1u << 24) | 32u), 0);
  ASSERT_EQ(host.close(writer), 0);
  molbawin::store_le32(buffer->image() + 12, 0x1234);
  buffer->status = molbawin::kBufferModified;
  ASSERT_EQ(molbawin::node_flush(*buffer), 0);
  EXPECT_EQ(get32(read_file(path("nodes.idx")), 2 * kNode + 12), 0x1234u);
  EXPECT_EQ(lookup(2, molbawin::kLookupProbe), nullptr);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
}

TEST_F(NodeCacheTest, FailedLoadsLeaveTheBufferEmpty) {
  make_index(0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  Bytes bytes = read_file(path("nodes.idx"));
  bytes[3 * kNode + 16] = 1;  // node 3 belongs to member 1
  bytes[4 * kNode + 16] = 1;  // node 4 too, but it was freed and chained on
  put32(bytes, 4 * kNode + 4, 0xFFFFFFFF);
  bytes[5 * kNode + 16] = 1;  // node 5 freed with both links all ones
  put32(bytes, 5 * kNode + 0, 0xFFFFFFFF);
  put32(bytes, 5 * kNode + 4, 0xFFFFFFFF);
  bytes.resize(kNode * kNodes + kNode / 2);  // the last node is cut in half
  write_file(path("nodes.idx"), bytes);
  ASSERT_EQ(LOCOPNFIL(1, path("nodes.idx").c_str(), 0), 0);
  struct Case {
    int node;
    std::int16_t error;
  };
  for (const Case& c : {Case{3, 69}, Case{4, 0}, Case{5, 69}, Case{kNodes, 36}, Case{kNodes + 3, 36}}) {
    SCOPED_TRACE(c.node);
    NodeBuffer* buffer = lookup(c.node);
    EXPECT_EQ(ERRMOLBA(), c.error);
    EXPECT_EQ(buffer != nullptr, c.error == 0);
    EXPECT_EQ(lookup(c.node, molbawin::kLookupProbe) != nullptr, c.error == 0);
  }
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

TEST_F(NodeCacheTest, VictimIsWrittenBeforeReuse) {
  make_index(0);
  for (int node = 1; node <= 12; ++node) ASSERT_NE(lookup(node), nullptr);
  NodeBuffer* oldest = lookup(1, molbawin::kLookupProbe);
  molbawin::store_le32(oldest->image() + 12, 0x5555);
  oldest->status = molbawin::kBufferModified;
  ASSERT_NE(lookup(13), nullptr);
  EXPECT_EQ(get32(read_file(path("nodes.idx")), kNode + 12), 0x5555u);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

TEST_F(NodeCacheTest, ModifiedBuffersAreInternalErrorsThatEndOnlyTheCall) {
  make_index(0);
  ASSERT_EQ(LOCCREDAT(3, path("other.dat").c_str(), 30, 0, 0x0800), 0);
  NodeBuffer* buffer = lookup(2);
  ASSERT_NE(buffer, nullptr);
  buffer->status = molbawin::kBufferModified;
  EXPECT_EQ(molbawin::guard_code([&]() -> std::int16_t { return lookup(2) != nullptr ? 0 : 1; }), 208);
  EXPECT_EQ(ERRMOLBA(), 208);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "\nUnexpected internal Molba(R) error #208");
  EXPECT_EQ(boxes_.shown[0].caption, "Error");  // the platform's default caption
  EXPECT_EQ(boxes_.shown[0].owner, nullptr);

  buffer->image()[16] = 3;  // a used node of another member
  EXPECT_EQ(molbawin::guard_code([&] { return molbawin::node_flush(*buffer); }), 230);
  buffer->image()[16] = 0;

  EXPECT_EQ(LOCCLSFIL(1, 0), 206);
  EXPECT_EQ(boxes_.shown.back().text, "\nUnexpected internal Molba(R) error #206");
  EXPECT_EQ(LOCCLSFIL(1, 0), 0);  // the lost change no longer blocks the close
  // The process and the other files carry on.
  std::uint8_t record[30] = {1};
  EXPECT_EQ(molbawin::write_at(&slot(3), 150, record, 30), 0);
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
}

TEST_F(NodeCacheTest, CloseWritesAModifiedNodeOfAMarkedFile) {
  make_index(0x4000);
  NodeBuffer* buffer = lookup(2);
  ASSERT_NE(buffer, nullptr);
  slot(1).header.openmark = 'R';
  molbawin::store_le32(buffer->image() + 12, 0x7777);
  buffer->status = molbawin::kBufferModified;
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  const Bytes bytes = read_file(path("nodes.idx"));
  EXPECT_EQ(get32(bytes, 2 * kNode + 12), 0x7777u);
  EXPECT_EQ(bytes[56], 'R');
}

TEST_F(NodeCacheTest, NodesOfFilesWithASuperidCarryTheirPrefix) {
  make_index(0);
  slot(1).header.superid = 7;
  std::uint8_t prefix[18];
  for (int i = 0; i < 18; ++i) prefix[i] = static_cast<std::uint8_t>(0xA0 + i);
  ASSERT_EQ(molbawin::write_at(&slot(1), 3 * kNode - 18, prefix, 18), 0);
  NodeBuffer* buffer = lookup(3);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(Bytes(buffer->image() - 18, buffer->image()), Bytes(prefix, prefix + 18));
  EXPECT_EQ(tag(buffer), 3u);
  buffer->image()[-1] = 0x11;
  buffer->status = molbawin::kBufferModified;
  ASSERT_EQ(molbawin::node_flush(*buffer), 0);
  EXPECT_EQ(read_file(path("nodes.idx"))[3 * kNode - 1], 0x11);
  slot(1).header.superid = 0;
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

}  // namespace
}  // namespace file_layer_test
