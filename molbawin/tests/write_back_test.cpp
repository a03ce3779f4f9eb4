// An index that holds its writes back (LOCHLDFIL) writes nodes and header only at eviction,
// LOCFLSFIL or close: the file it leaves is byte for byte the one that writing every change
// through leaves, whatever the cache size, the order of the keys and the deletions;
// LOCFLSFIL leaves a sound index on disk mid-way and commits it; a write-back that fails is
// reported and can be done again; only an index open exclusively for writing holds writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "molbawin.h"
#include "node_cache.h"
#include "support/file_layer_support.h"
#include "testing/child_process.h"

namespace {

constexpr int kKeyLength = 20;
constexpr int kKeys = 1500;

std::string key_of(int n) { return file_layer_test::numbered_key("wb", n, 5, kKeyLength); }

struct Build {
  const char* name;
  std::int16_t node_buffers;
  bool shuffled;
  std::uint16_t split_rule;
};

const Build kBuilds[] = {
    {"ascending, 12 buffers", 12, false, MOLBA_ADD_ASCENDING},
    {"ascending, 400 buffers", 400, false, MOLBA_ADD_ASCENDING},
    {"shuffled, 12 buffers", 12, true, MOLBA_ADD_HALVES},
    {"shuffled, 400 buffers", 400, true, MOLBA_ADD_HALVES},
};

std::vector<int> key_order(bool shuffled) {
  std::vector<int> order(kKeys);
  for (int i = 0; i < kKeys; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(17));
  return order;
}

// The keys, then every seventh deleted again; 0 or the first error.
int add_and_delete(const Build& build) {
  for (int n : key_order(build.shuffled)) {
    if (const int error = LOCADDKEY(0, key_of(n).data(), static_cast<std::uint32_t>(n), build.split_rule)) return error;
  }
  for (int n = 7; n <= kKeys; n += 7) {
    if (const int error = LOCDELCHK(0, key_of(n).data(), static_cast<std::uint32_t>(n))) return error;
  }
  return 0;
}

class WriteBackTest : public file_layer_test::FileLayerTest {
 protected:
  int create(const std::string& name) {
    return LOCCREIDX(0, path(name).c_str(), kKeyLength, MOLBA_KEY_PLAIN, MOLBA_UNIQUE_KEYS, 0, 3072, 0);
  }
  // A new index that holds its writes back.
  void create_holding(const std::string& name) {
    ASSERT_EQ(0, create(name));
    ASSERT_EQ(0, LOCHLDFIL(0));
  }
  // An instance of its own with the build's cache; the fixture's comes back at the end.
  void with_cache(std::int16_t node_buffers, const std::function<void()>& body) {
    void* fixture = GETMOLBAGV();
    ASSERT_EQ(0, REGMOLBA("WRITEBACK"));
    ASSERT_EQ(0, LOCINTREEX(node_buffers, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
    body();
    UNRMOLBA("WRITEBACK");
    SETMOLBAGV(fixture);
  }
  // The held nodes of the current instance name another member than their index's: writing
  // them is an internal error.
  static void damage_held_nodes() {
    for (molbawin::NodeBuffer* buffer = molbawin::current().buffer_list; buffer != nullptr; buffer = buffer->next) {
      if (buffer->status == molbawin::kBufferModified) buffer->image()[16] = 0x55;
    }
  }
  // The index as writing through leaves it.
  void build_written_through(const Build& build, const std::string& name) {
    ASSERT_EQ(0, create(name));
    ASSERT_EQ(0, add_and_delete(build));
    ASSERT_EQ(0, LOCCLSFIL(0, 0));
  }
};

TEST_F(WriteBackTest, AnIndexBuiltWithWritesHeldBackIsTheOneWritingThroughLeaves) {
  for (const Build& build : kBuilds) {
    SCOPED_TRACE(build.name);
    with_cache(build.node_buffers, [&] {
      build_written_through(build, "through.idx");
      create_holding("held.idx");
      const int writes_before = faults_.calls.writes;
      ASSERT_EQ(0, add_and_delete(build));
      // With room for every node, far fewer writes than keys: nodes and header wait in memory.
      if (build.node_buffers > 100) {
        EXPECT_LT(faults_.calls.writes - writes_before, kKeys / 2);
      }
      ASSERT_EQ(0, LOCCLSFIL(0, 0));
      EXPECT_TRUE(file_layer_test::read_file(path("held.idx")) == file_layer_test::read_file(path("through.idx")));
    });
    std::filesystem::remove(path("through.idx"));
    std::filesystem::remove(path("held.idx"));
  }
}

// After LOCFLSFIL a copy of the file is a sound index holding every key added so far, and
// the file is committed; the build then goes on.
TEST_F(WriteBackTest, AFlushLeavesASoundCommittedIndexMidWay) {
  create_holding("held.idx");
  for (int n = 1; n <= kKeys; ++n) ASSERT_EQ(0, LOCADDKEY(0, key_of(n).data(), n, MOLBA_ADD_ASCENDING));
  const int commits_before = faults_.calls.commits;
  ASSERT_EQ(0, LOCFLSFIL(0));
  EXPECT_EQ(commits_before + 1, faults_.calls.commits);
  file_layer_test::write_file(path("copy.idx"), file_layer_test::read_file(path("held.idx")));
  ASSERT_EQ(0, LOCOPNFIL(1, path("copy.idx").c_str(), MOLBA_READONLY));
  char report[1024] = {};
  EXPECT_EQ(0, LOCCHKFIL(1, report, sizeof report)) << report;
  EXPECT_STREQ("no problems found\n", report);
  for (int n = 1; n <= kKeys; ++n) ASSERT_EQ(static_cast<std::uint32_t>(n), LOCEQLKEY(1, key_of(n).data())) << n;
  ASSERT_EQ(0, LOCCLSFIL(1, 0));
  ASSERT_EQ(0, LOCADDKEY(0, key_of(kKeys + 1).data(), kKeys + 1, MOLBA_ADD_ASCENDING));
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
  ASSERT_EQ(0, LOCOPNFIL(0, path("held.idx").c_str(), MOLBA_READONLY));
  EXPECT_EQ(static_cast<std::uint32_t>(kKeys + 1), LOCEQLKEY(0, key_of(kKeys + 1).data()));
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
}

// LOCFLSFIL on a file that writes through commits it; a free slot is refused. A shared
// index and a data file do not hold their writes.
TEST_F(WriteBackTest, AFlushCommitsEveryOpenFile) {
  ASSERT_EQ(0, create("shared.idx"));
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
  ASSERT_EQ(0, LOCOPNFIL(0, path("shared.idx").c_str(), MOLBA_SHARED));
  EXPECT_EQ(MOLBA_ERR_WRONG_FILE_TYPE, LOCHLDFIL(0));
  ASSERT_EQ(0, LOCCREDAT(2, path("data.dat").c_str(), 30, 1024, MOLBA_PERMANENT | MOLBA_VARIABLE));
  EXPECT_EQ(MOLBA_ERR_WRONG_FILE_TYPE, LOCHLDFIL(2));
  ASSERT_EQ(0, LOCCLSFIL(2, 0));
  ASSERT_EQ(0, LOCADDKEY(0, key_of(1).data(), 1, MOLBA_ADD_HALVES));
  const int commits_before = faults_.calls.commits;
  EXPECT_EQ(0, LOCFLSFIL(0));
  EXPECT_EQ(commits_before + 1, faults_.calls.commits);
  faults_.commit_failure = {0, 1, platform::kDosWriteFault};
  EXPECT_EQ(MOLBA_ERR_COMMIT, LOCFLSFIL(0));
  EXPECT_EQ(platform::kDosWriteFault, SIOMOLBA());
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
  EXPECT_EQ(MOLBA_ERR_NOT_ACTIVE, LOCFLSFIL(0));
}

// A file that gave its handle up when handles ran short still has its writes committed by
// LOCFLSFIL: it takes a handle again for the commit.
TEST_F(WriteBackTest, AFlushCommitsAFileClosedVirtually) {
  instance().virtual_limit = 1;
  ASSERT_EQ(0, create("index.idx"));
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
  ASSERT_EQ(0, LOCOPNFIL(1, path("index.idx").c_str(), 0));
  ASSERT_EQ(0, LOCADDKEY(1, key_of(1).data(), 1, MOLBA_ADD_HALVES));
  ASSERT_EQ(0, LOCCREDAT(2, path("data.dat").c_str(), 30, 1024, 0));
  ASSERT_EQ('v', slot(1).status);
  const int commits_before = faults_.calls.commits;
  EXPECT_EQ(0, LOCFLSFIL(1));
  EXPECT_EQ(commits_before + 1, faults_.calls.commits);
  EXPECT_EQ('y', slot(1).status);
  // A file that cannot take a handle again is not reported durable.
  ASSERT_EQ(0, LOCCLSFIL(2, 0));
  ASSERT_EQ('v', slot(1).status);
  faults_.open_failure = {0, 1, platform::kDosAccessDenied};
  EXPECT_EQ(MOLBA_ERR_REOPEN, LOCFLSFIL(1));
  EXPECT_EQ(platform::kDosAccessDenied, SIOMOLBA());
  faults_.open_failure = {};
  ASSERT_EQ(0, LOCCLSFIL(1, 0));
}

// A held node larger than the cache's buffers (a header that says so) is refused, never
// copied over a buffer's end.
TEST_F(WriteBackTest, AHeldNodeLargerThanTheBuffersIsRefused) {
  create_holding("held.idx");
  molbawin::FileControlBlock& index = slot(0);
  const std::uint16_t node_size = index.header.nodesize;
  index.header.nodesize = static_cast<std::uint16_t>(instance().node_size + 1);
  const std::vector<std::uint8_t> node(molbawin::kNodePrefixRoom + index.header.nodesize, 0);
  EXPECT_EQ(MOLBA_ERR_NODE_SIZE_TOO_LARGE, molbawin::node_hold_written(index, 3072, node.data(), node.size()));
  index.header.nodesize = node_size;
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
}

// A close whose write-back fails reports the error and keeps the file open with what it
// holds; the next close writes it all.
TEST_F(WriteBackTest, AFailedWriteBackIsReportedAndDoneAgain) {
  const Build build = kBuilds[2];
  build_written_through(build, "through.idx");
  create_holding("held.idx");
  ASSERT_EQ(0, add_and_delete(build));
  faults_.write_failure = {3, INT_MAX, platform::kDosDiskFull};
  EXPECT_EQ(MOLBA_ERR_WRITE, LOCCLSFIL(0, 0));
  faults_.write_failure = {};
  ASSERT_EQ(0, LOCCLSFIL(0, 0));
  EXPECT_TRUE(file_layer_test::read_file(path("held.idx")) == file_layer_test::read_file(path("through.idx")));
}

// A client that holds writes and goes without closing its index, by unregistering its
// instance or by a normal exit of its process, leaves the index it would have closed.
TEST_F(WriteBackTest, AnIndexHoldingItsWritesIsWrittenWhenItsClientGoesWithoutClosingIt) {
  const Build build = kBuilds[2];
  build_written_through(build, "through.idx");
  const auto leave_holding = [&](const std::string& name) {
    ASSERT_EQ(0, REGMOLBA("HOLDER"));
    ASSERT_EQ(0, LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
    create_holding(name);
    ASSERT_EQ(0, add_and_delete(build));
  };
  void* fixture = GETMOLBAGV();
  leave_holding("unregistered.idx");
  EXPECT_EQ(0, UNRMOLBA("HOLDER"));
  SETMOLBAGV(fixture);
  parlino::testing::ChildProcess child([&](parlino::testing::Channel&) {
    leave_holding("exited.idx");
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
  });
  EXPECT_EQ(0, child.wait());
  for (const char* left : {"unregistered.idx", "exited.idx"}) {
    SCOPED_TRACE(left);
    EXPECT_TRUE(file_layer_test::read_file(path(left)) == file_layer_test::read_file(path("through.idx")));
  }
}

// A child made by fork() inherits its parent's held writes but not their handles: at its
// exit they stay out of the files it opened, whose handles may carry the same numbers, and
// the parent still writes them to its own index.
TEST_F(WriteBackTest, AForkedChildLeavesItsParentsHeldWritesAlone) {
  const Build build = kBuilds[1];
  with_cache(build.node_buffers, [&] {
    build_written_through(build, "through.idx");
    create_holding("held.idx");
    ASSERT_EQ(0, add_and_delete(build));
    constexpr int kChildFiles = 32;
    const std::string mark = "child's own bytes";
    parlino::testing::ChildProcess child([&](parlino::testing::Channel&) {
      for (int i = 0; i < kChildFiles; ++i) {
        platform::FileHandle handle = platform::kNoFile;
        if (platform::files().create(path("child" + std::to_string(i)), handle) != 0 ||
            platform::files().write_at(handle, 0, mark.data(), mark.size()).error != 0)
          std::exit(1);
      }
      std::exit(0);
    });
    ASSERT_EQ(0, child.wait());
    for (int i = 0; i < kChildFiles; ++i) {
      SCOPED_TRACE(i);
      const auto bytes = file_layer_test::read_file(path("child" + std::to_string(i)));
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mark.begin(), mark.end()));
    }
    ASSERT_EQ(0, LOCCLSFIL(0, 0));
    EXPECT_TRUE(file_layer_test::read_file(path("held.idx")) == file_layer_test::read_file(path("through.idx")));
  });
}

// A held node found damaged at exit is an internal error: it is reported and the process
// still ends as it meant to, not by an abort.
TEST_F(WriteBackTest, AnInternalErrorAtExitEndsOnlyTheWriteBack) {
  parlino::testing::ChildProcess child([&](parlino::testing::Channel&) {
    create_holding("held.idx");
    if (add_and_delete(kBuilds[0]) != 0) std::exit(1);
    damage_held_nodes();
    std::exit(0);
  });
  EXPECT_EQ(0, child.wait());
}

// Unregistering another instance whose held node is found damaged fails with the internal
// error and leaves the caller's instance current.
TEST_F(WriteBackTest, AnInternalErrorWhileUnregisteringKeepsTheCallersInstance) {
  molbawin::IsamInstance* const fixture = molbawin::current_instance();
  ASSERT_EQ(0, REGMOLBA("DAMAGED"));
  ASSERT_EQ(0, LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
  create_holding("held.idx");
  ASSERT_EQ(0, add_and_delete(kBuilds[0]));
  damage_held_nodes();
  SETMOLBAGV(fixture);
  EXPECT_EQ(230, UNRMOLBA("DAMAGED"));
  EXPECT_EQ(fixture, molbawin::current_instance());
  ASSERT_EQ(0, SWTMOLBA("DAMAGED"));
  for (molbawin::NodeBuffer* buffer = molbawin::current().buffer_list; buffer != nullptr; buffer = buffer->next) {
    molbawin::node_release(*buffer);
  }
  molbawin::current().slot(0)->write_back = false;
  SETMOLBAGV(fixture);
  EXPECT_EQ(0, UNRMOLBA("DAMAGED"));
}

// When handles run short, an index that holds its writes keeps its handle (which keeps other
// programs out while the file is behind); an index that writes through gives its handle up.
TEST_F(WriteBackTest, AnIndexHoldingItsWritesKeepsItsHandle) {
  instance().virtual_limit = 1;
  for (const bool holding : {true, false}) {
    SCOPED_TRACE(holding ? "holding" : "writing through");
    const std::string index = holding ? "held.idx" : "through.idx";
    ASSERT_EQ(0, LOCCREIDX(1, path(index).c_str(), kKeyLength, MOLBA_KEY_PLAIN, MOLBA_UNIQUE_KEYS, 0, 3072, 0));
    if (holding) {
      ASSERT_EQ(0, LOCHLDFIL(1));
    }
    ASSERT_EQ(0, LOCADDKEY(1, key_of(1).data(), 1, MOLBA_ADD_HALVES));
    ASSERT_EQ(0, LOCCREDAT(2, path(holding ? "a.dat" : "b.dat").c_str(), 30, 1024, 0));
    EXPECT_EQ(holding ? 'y' : 'v', slot(1).status);
    ASSERT_EQ(0, LOCCLSFIL(2, 0));
    ASSERT_EQ(0, LOCCLSFIL(1, 0));
  }
}

}  // namespace
