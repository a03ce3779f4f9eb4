// A reader of a shared index keeps its cached nodes across calls while the header shows no
// change. Another process adds and deletes keys meanwhile and is stopped before each of its
// writes and after each of its calls. At every stop the reader, its cache warm, must find the
// key of the last finished change as that change left it; after each call it must also find
// every key present, miss every key deleted and step through the index in ascending order,
// all checked against a std::set of the finished changes. (Stopped before a write, the writer
// holds the lock of the node it writes, and a reader waits about a second for each node it
// reads under that lock: there the reader looks up one key only.)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/varrec_support.h"
#include "testing/child_process.h"

namespace {

using parlino::testing::Channel;
using parlino::testing::ChildProcess;
using varrec_test::Instance;
using varrec_test::TempDir;

constexpr int kKeyLength = 16;
constexpr int kNodeSectors = 2;  // 256-byte nodes: the writer splits nodes all the time
constexpr int kFirstKeys = 60;
constexpr int kChanges = 24;
constexpr unsigned kChildTimeLimitSeconds = 600;  // stops under a held node lock cost a second each
constexpr std::int16_t kIndex = 0;
constexpr char kPaused = 'w';
constexpr char kFinished = 'd';
constexpr char kGo = 'g';
constexpr char kDie = 'k';  // the writer ends at once, as a killed one does
constexpr int kKilled = 9;

std::string key_of(int n) {
  char text[kKeyLength + 1];
  std::snprintf(text, sizeof text, "c%07d", n);
  std::string key = text;
  key.resize(kKeyLength, ' ');
  return key;
}

// One change of the writer: a key added (or, with `remove`, deleted).
struct Change {
  int key = 0;
  bool remove = false;
};

std::vector<Change> changes(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Change> list;
  std::vector<int> present;
  for (int n = 0; n < kFirstKeys; ++n) present.push_back(n * 10);
  for (int i = 0; i < kChanges; ++i) {
    if (random() % 4 == 0 && !present.empty()) {
      const std::size_t at = random() % present.size();
      list.push_back({present[at], true});
      present.erase(present.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      const int key = static_cast<int>(random() % (kFirstKeys * 10));
      if (key % 10 == 0) continue;  // the first keys are multiples of 10
      bool known = false;
      for (const Change& c : list) known = known || (c.key == key && !c.remove);
      if (known) continue;
      list.push_back({key, false});
      present.push_back(key);
    }
  }
  return list;
}

bool send(Channel& channel, char message) {
  try {
    channel.send(message);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The next message; 0 when the other side has gone.
char receive(Channel& channel) {
  const int message = channel.receive();
  return message < 0 ? 0 : static_cast<char>(message);
}

// In the writer: every write of the file waits until the reader has had its turn.
class PausingWrites final : public platform::InstalledForwardingFileServices {
 public:
  explicit PausingWrites(Channel& reader) : reader_(reader) {}
  platform::IoResult write_at(platform::FileHandle handle, std::uint32_t position, const void* data,
                              std::size_t length) override {
    if (!send(reader_, kPaused)) _exit(4);
    const char reply = receive(reader_);
    if (reply == 0) _exit(4);
    if (reply == kDie) _exit(kKilled);
    return ForwardingFileServices::write_at(handle, position, data, length);
  }

 private:
  Channel& reader_;
};

int run_writer(const std::string& file, const std::vector<Change>& list, Channel& reader) {
  alarm(kChildTimeLimitSeconds);
  // A change paused at a stop holds its locks, so the reader opens the file before the first.
  if (receive(reader) == 0) return 3;
  Instance instance("WRITER", 8, 3, kNodeSectors);
  if (instance.init_result() != 0 || LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT) != 0) return 1;
  {
    PausingWrites pausing(reader);
    for (const Change& change : list) {
      const std::string key = key_of(change.key);
      const std::uint32_t record = static_cast<std::uint32_t>(change.key + 1);
      const int result = change.remove ? LOCDELCHK(kIndex, key.data(), record)
                                       : LOCADDKEY(kIndex, key.data(), record, MOLBA_ADD_HALVES);
      if (result != 0) return 2;
      if (!send(reader, kFinished) || receive(reader) == 0) return 4;
    }
  }
  return LOCCLSFIL(kIndex, 0) == 0 ? 0 : 5;
}

// The reader's view, against the finished changes: "" when it agrees.
std::string whole_index_disagrees(const std::set<int>& finished_present, const std::set<int>& in_flight) {
  std::array<char, kKeyLength> found{};
  for (int key : finished_present) {
    if (in_flight.count(key) != 0) continue;
    if (LOCEQLKEY(kIndex, key_of(key).data()) != static_cast<std::uint32_t>(key + 1)) return "missing " + key_of(key);
  }
  std::string previous;
  std::set<int> seen;
  for (std::uint32_t at = LOCFRSKEY(kIndex, found.data()); at != 0; at = LOCNXTKEY(kIndex, found.data())) {
    const std::string key(found.data(), found.size());
    if (!previous.empty() && key <= previous) return "out of order after " + previous;
    previous = key;
    seen.insert(static_cast<int>(at) - 1);
  }
  if (ERRMOLBA() != 0) return "scan failed with " + std::to_string(ERRMOLBA());
  for (int key : finished_present) {
    if (in_flight.count(key) == 0 && seen.count(key) == 0) return "scan misses " + key_of(key);
  }
  for (int key : seen) {
    if (finished_present.count(key) == 0 && in_flight.count(key) == 0) return "scan finds deleted " + key_of(key);
  }
  return "";
}

// The index of the first keys, multiples of 10.
void build_first_keys(const std::string& file, std::set<int>& present) {
  Instance builder("BUILDER", 8, 3, kNodeSectors);
  ASSERT_EQ(builder.init_result(), 0);
  ASSERT_EQ(LOCCREIDX(kIndex, file.c_str(), kKeyLength, MOLBA_KEY_PLAIN, MOLBA_UNIQUE_KEYS, 0, 1024, 0), 0);
  for (int n = 0; n < kFirstKeys; ++n) {
    ASSERT_EQ(LOCADDKEY(kIndex, key_of(n * 10).data(), static_cast<std::uint32_t>(n * 10 + 1), 0), 0);
    present.insert(n * 10);
  }
  ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
}

// The records of every key of the open index, by key, in the order a scan finds them.
std::vector<std::pair<std::string, std::uint32_t>> scan() {
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  std::array<char, kKeyLength> found{};
  for (std::uint32_t at = LOCFRSKEY(kIndex, found.data()); at != 0; at = LOCNXTKEY(kIndex, found.data())) {
    keys.emplace_back(std::string(found.data(), found.size()), at);
  }
  return keys;
}

class SharedCacheCoherenceTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SharedCacheCoherenceTest, AWarmReaderSeesEveryFinishedChangeAtEveryStopOfTheWriter) {
  TempDir dir;
  const std::string file = dir.file("coherent.idx");
  std::set<int> present;
  build_first_keys(file, present);
  const std::vector<Change> list = changes(GetParam());
  signal(SIGPIPE, SIG_IGN);  // a writer that ended early shows in its exit status
  ChildProcess writer([&](Channel& reader) { _exit(run_writer(file, list, reader)); });
  Channel& channel = writer.channel();

  Instance reader("READER", 64, 3, kNodeSectors);  // room for every node: the cache stays warm
  ASSERT_EQ(reader.init_result(), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);
  ASSERT_TRUE(send(channel, 'g')) << "the writer ended before the reader opened";
  std::size_t next = 0;
  int stops = 0;
  for (char message; (message = receive(channel)) != 0;) {
    if (message == kFinished) {
      const Change& done = list[next++];
      if (done.remove) {
        present.erase(done.key);
      } else {
        present.insert(done.key);
      }
    }
    if (message == kFinished) {
      std::set<int> none;
      const std::string disagreement = whole_index_disagrees(present, none);
      ASSERT_EQ(disagreement, "") << "after change " << next;
    } else if (next > 0 && list[next - 1].key != list[std::min(next, list.size() - 1)].key) {
      const Change& last = list[next - 1];
      const std::uint32_t expected = last.remove ? 0 : static_cast<std::uint32_t>(last.key + 1);
      ASSERT_EQ(LOCEQLKEY(kIndex, key_of(last.key).data()), expected) << "at stop " << stops << ", change " << next;
    }
    ++stops;
    ASSERT_TRUE(send(channel, 'g')) << "the writer ended early";
  }
  EXPECT_EQ(writer.wait(), 0) << "writer status";
  EXPECT_EQ(next, list.size());
  EXPECT_GT(stops, static_cast<int>(list.size()));
  EXPECT_EQ(whole_index_disagrees(present, {}), "");
  std::array<char, 2048> report{};
  EXPECT_EQ(LOCCHKFIL(kIndex, report.data(), report.size()), 0) << report.data();
  EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SharedCacheCoherenceTest, ::testing::Values(1u, 2u, 3u, 4u));

// The writer is stopped before its write number GetParam(), where the reader looks up the
// key being added, caching the nodes on its way as they stand halfway through the change.
// The writer makes that write and is killed before the next, before its change could write
// the header again. The warm reader must then find what a reader with an empty cache finds.
class KilledWriterCoherenceTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledWriterCoherenceTest, NothingReadDuringTheChangeOutlivesAWriterKilledHalfway) {
  TempDir dir;
  const std::string file = dir.file("killed.idx");
  std::set<int> present;
  build_first_keys(file, present);
  std::vector<Change> list;
  for (int n = 0; n < 8; ++n) list.push_back({205 + n, false});  // one leaf fills and splits
  signal(SIGPIPE, SIG_IGN);                                      // a writer that ended early shows in its exit status
  ChildProcess writer([&](Channel& reader) { _exit(run_writer(file, list, reader)); });
  Channel& channel = writer.channel();

  Instance warm("WARM", 64, 3, kNodeSectors);
  ASSERT_EQ(warm.init_result(), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);
  const std::vector<std::pair<std::string, std::uint32_t>> before = scan();  // every node cached
  ASSERT_TRUE(send(channel, kGo));
  const int stop_at = GetParam();
  std::size_t next = 0;
  int stops = 0;
  for (char message; (message = receive(channel)) != 0;) {
    if (message == kFinished) {
      ++next;
      ASSERT_TRUE(send(channel, kGo));
      continue;
    }
    ++stops;
    if (stops == stop_at && next < list.size()) LOCEQLKEY(kIndex, key_of(list[next].key).data());
    ASSERT_TRUE(send(channel, stops == stop_at + 1 ? kDie : kGo));
  }
  const int status = writer.wait();
  ASSERT_LT(status, ChildProcess::kKilledBy) << status;
  if (stops <= stop_at) GTEST_SKIP() << "the writer made only " << stops << " writes";
  EXPECT_EQ(status, kKilled);

  std::vector<std::pair<std::string, std::uint32_t>> on_disk;
  {
    Instance cold("COLD", 64, 3, kNodeSectors);
    ASSERT_EQ(cold.init_result(), 0);
    ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);
    on_disk = scan();
    ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
  }
  warm.make_current();
  EXPECT_EQ(scan(), on_disk) << "stopped before write " << stop_at << " of change " << next;
  for (const auto& [key, record] : on_disk) EXPECT_EQ(LOCEQLKEY(kIndex, key.data()), record) << key;
  EXPECT_GE(on_disk.size(), before.size());
  EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledWriterCoherenceTest, ::testing::Range(1, 20));

}  // namespace
