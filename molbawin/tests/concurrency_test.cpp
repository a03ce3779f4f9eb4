// Several processes share one index and one variable-length record file, opened shared as
// the add-in opens them, and work on them at the same time: writers add records and keys
// (splitting nodes all the time with 256-byte nodes), delete some again and give their
// records back; readers step through the whole index with LOCNXTKEY meanwhile. Afterwards
// the files must hold exactly what the writers left, pass LOCCHKFIL, and no record room
// may have been handed to two records.
//
// The processes start together at a pipe that the parent closes; each child ends itself
// with alarm() if it ever hangs on a lock, so the test is bounded without waiting on time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::Instance;
using varrec_test::TempDir;

constexpr int kWriters = 4;
constexpr int kReaders = 2;
constexpr int kKeysPerWriter = 600;  // a multiple of 3: every key n with n % 3 == 1 is deleted
constexpr int kStableKeys = 200;
constexpr int kReaderScans = 12;
constexpr int kKeyLength = 20;
constexpr int kNodeSectors = 2;
constexpr unsigned kChildTimeLimitSeconds = 120;
constexpr std::int16_t kIndex = 0;
constexpr std::int16_t kData = 2;

std::string key_of(int n, char tag) {
  char text[kKeyLength + 1];
  std::snprintf(text, sizeof text, "k%05d-%c", n, tag);
  std::string key = text;
  key.resize(kKeyLength, ' ');
  return key;
}

// Few lengths, so that the writers compete for the same returned blocks.
std::uint32_t record_length(int n) { return 20 + 8 * static_cast<std::uint32_t>(n % 3); }

// A record's content names its key, so a record overwritten by another shows.
std::string record_of(const std::string& key, std::uint32_t length) {
  std::string content;
  while (content.size() < length) content += key;
  content.resize(length);
  return content;
}

bool deleted_by_writer(int n) { return n % 3 == 1; }

struct SharedFiles {
  std::string index;
  std::string data;
};

int complain(const std::string& who, const std::string& what) {
  std::fprintf(stderr, "%s: %s (error %d, sysiocod %d)\n", who.c_str(), what.c_str(), ERRMOLBA(), SIOMOLBA());
  return 1;
}

bool open_shared(const SharedFiles& files) {
  return LOCOPNFIL(kIndex, files.index.c_str(), 3) == 0 && LOCOPNFIL(kData, files.data.c_str(), 7) == 0;
}

// Adds the writer's records and keys, deleting every key n % 3 == 1 (and giving its record
// back) once key n + 1 is in.
int run_writer(const SharedFiles& files, int writer) {
  const std::string who = "writer " + std::to_string(writer);
  const char tag = static_cast<char>('a' + writer);
  Instance instance("WRITER" + std::to_string(writer), 8, 3, kNodeSectors);
  if (instance.init_result() != 0 || !open_shared(files)) return complain(who, "set-up");
  std::vector<std::uint32_t> position(kKeysPerWriter);
  for (int n = 0; n < kKeysPerWriter; ++n) {
    const std::string key = key_of(n, tag);
    const std::uint32_t length = record_length(n);
    const std::uint32_t at = LOCNEWVREC(kData, length);
    if (at == 0) return complain(who, "LOCNEWVREC");
    const std::string content = record_of(key, length);
    if (LOCWRTVREC(kData, at, content.data(), length) != 0) return complain(who, "LOCWRTVREC");
    if (LOCLOKREC(kData, 0, at) != 0) return complain(who, "LOCLOKREC free");
    if (LOCADDKEY(kIndex, key.data(), at, 0) != 0) return complain(who, "LOCADDKEY " + key);
    if (LOCEQLKEY(kIndex, key.data()) != at) return complain(who, "LOCEQLKEY after adding " + key);
    position[n] = at;
    if (n % 3 == 2) {
      const std::string victim = key_of(n - 1, tag);
      if (LOCDELCHK(kIndex, victim.data(), position[n - 1]) != 0) return complain(who, "LOCDELCHK " + victim);
      if (LOCRETVREC(kData, position[n - 1]) != 0) return complain(who, "LOCRETVREC");
      if (LOCEQLKEY(kIndex, victim.data()) != 0 || ERRMOLBA() != 0)
        return complain(who, "deleted key still found: " + victim);
    }
  }
  LOCCLSFIL(kData, 0);
  LOCCLSFIL(kIndex, 0);
  return 0;
}

// Steps through the index again and again: keys strictly ascending, every stable key seen
// once per scan with its record intact.
int run_reader(const SharedFiles& files, int reader, const std::set<std::string>& stable) {
  const std::string who = "reader " + std::to_string(reader);
  Instance instance("READER" + std::to_string(reader), 8, 3, kNodeSectors);
  if (instance.init_result() != 0 || !open_shared(files)) return complain(who, "set-up");
  std::array<char, 256> found{};
  std::array<char, 256> record{};
  for (int scan = 0; scan < kReaderScans; ++scan) {
    std::string previous;
    std::size_t stable_seen = 0;
    for (std::uint32_t at = LOCFRSKEY(kIndex, found.data()); at != 0; at = LOCNXTKEY(kIndex, found.data())) {
      const std::string key(found.data(), kKeyLength);
      if (!previous.empty() && !(previous < key)) return complain(who, "out of order: " + previous + " then " + key);
      previous = key;
      if (stable.count(key) == 0) continue;
      ++stable_seen;
      const std::uint32_t length = LOCGTVLEN(kData, at);
      if (LOCRDVREC(kData, at, record.data(), record.size()) != 0) return complain(who, "LOCRDVREC " + key);
      if (std::string(record.data(), length) != record_of(key, length)) return complain(who, "record damaged: " + key);
    }
    if (ERRMOLBA() != 0) return complain(who, "stepping");
    if (stable_seen != stable.size())
      return complain(who,
                      "saw " + std::to_string(stable_seen) + " of " + std::to_string(stable.size()) + " stable keys");
  }
  LOCCLSFIL(kData, 0);
  LOCCLSFIL(kIndex, 0);
  return 0;
}

class ConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = {dir_.file("shared.idx"), dir_.file("shared.dic")};
    Instance setup("SETUP", 8, 3, kNodeSectors);
    ASSERT_EQ(setup.init_result(), 0);
    ASSERT_EQ(LOCCREIDX(kIndex, files_.index.c_str(), kKeyLength, 8, 0, 0, 1024, 0), 0);
    ASSERT_EQ(LOCCREDAT(kData, files_.data.c_str(), 30, 1024, 6), 0);
    for (int n = 0; n < kStableKeys; ++n) {
      const std::string key = key_of(n * kKeysPerWriter / kStableKeys, 's');
      const std::uint32_t length = record_length(n);
      const std::uint32_t at = LOCNEWVREC(kData, length);
      ASSERT_NE(at, 0u);
      ASSERT_EQ(LOCWRTVREC(kData, at, record_of(key, length).data(), length), 0);
      ASSERT_EQ(LOCADDKEY(kIndex, key.data(), at, 0), 0);
      stable_.insert(key);
      expected_.insert(key);
    }
    ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
    for (int w = 0; w < kWriters; ++w)
      for (int n = 0; n < kKeysPerWriter; ++n)
        if (!deleted_by_writer(n)) expected_.insert(key_of(n, static_cast<char>('a' + w)));
  }

  TempDir dir_;
  SharedFiles files_;
  std::set<std::string> stable_;
  std::set<std::string> expected_;
};

// Runs every child at once and returns how many failed.
template <class Body>
int run_children(const std::vector<Body>& bodies) {
  int start[2];
  if (pipe(start) != 0) return static_cast<int>(bodies.size());
  std::vector<pid_t> children;
  for (const Body& body : bodies) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char byte;
      while (read(start[0], &byte, 1) > 0) {
      }
      alarm(kChildTimeLimitSeconds);
      _exit(body());
    }
    if (pid > 0) children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  int failed = static_cast<int>(bodies.size() - children.size());
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

TEST_F(ConcurrencyTest, WritersAndReadersSharingFilesLeaveExactlyTheirKeysAndRecords) {
  std::vector<std::function<int()>> bodies;
  for (int w = 0; w < kWriters; ++w) bodies.push_back([this, w] { return run_writer(files_, w); });
  for (int r = 0; r < kReaders; ++r) bodies.push_back([this, r] { return run_reader(files_, r, stable_); });
  ASSERT_EQ(run_children(bodies), 0) << "a child process failed; its complaint is on stderr";

  Instance check("CHECK", 8, 3, kNodeSectors);
  ASSERT_EQ(check.init_result(), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, files_.index.c_str(), 0), 0);
  ASSERT_EQ(LOCOPNFIL(kData, files_.data.c_str(), 4), 0);
  EXPECT_EQ(LOCIDXENT(kIndex), expected_.size());

  std::vector<std::string> listed;
  std::map<std::uint32_t, std::string> owner_of;
  std::array<char, 256> found{};
  for (std::uint32_t at = LOCFRSKEY(kIndex, found.data()); at != 0; at = LOCNXTKEY(kIndex, found.data())) {
    listed.emplace_back(found.data(), kKeyLength);
    EXPECT_TRUE(owner_of.emplace(at, listed.back()).second) << "two keys share record " << at;
  }
  EXPECT_EQ(listed, std::vector<std::string>(expected_.begin(), expected_.end()));

  std::array<char, 256> record{};
  for (const auto& [at, key] : owner_of) {
    const std::uint32_t length = LOCGTVLEN(kData, at);
    ASSERT_EQ(LOCRDVREC(kData, at, record.data(), record.size()), 0) << key;
    EXPECT_EQ(std::string(record.data(), length), record_of(key, length)) << "record of " << key;
  }

  std::array<char, 4096> report{};
  EXPECT_EQ(LOCCHKFIL(kIndex, report.data(), report.size()), 0) << report.data();
  EXPECT_EQ(LOCCHKFIL(kData, report.data(), report.size()), 0) << report.data();
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
  ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);

  // Live records must not overlap: a block handed out twice would.
  const std::vector<std::uint8_t> bytes = varrec_test::read_file(files_.data);
  std::uint32_t end_of_previous = 0;
  for (const auto& [at, key] : owner_of) {
    EXPECT_GE(at, end_of_previous) << "record of " << key << " overlaps its predecessor";
    end_of_previous = at + varrec_test::block_at(bytes, at).total;
  }
}

}  // namespace
