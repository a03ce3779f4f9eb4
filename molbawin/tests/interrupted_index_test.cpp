// An index whose writer dies before each write of a run of insertions (with splits) and
// deletions in turn: from every write on nothing reaches the disk, as when the process is
// killed there. Every key acknowledged before the run is still found, each key of the run
// is found with its record or not at all, and LOCCHKFIL finds no damage: the only report
// lines are the leftovers it names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "molbawin.h"
#include "support/file_layer_support.h"

namespace {

constexpr int kKeyLength = 16;
constexpr int kBaseKeys = 60;     // even numbers 2 .. 120
constexpr int kAddedKeys = 80;    // odd numbers 1 .. 159: leaves split, and the root
constexpr int kDeletedKeys = 10;  // even numbers 2 .. 20

std::string key_of(int n) { return file_layer_test::numbered_key("k", n, 5, kKeyLength); }

class InterruptedIndexTest : public file_layer_test::FileLayerTest {
 protected:
  // The run a writer is killed in; true when every operation succeeded.
  static bool run_operations() {
    bool ok = true;
    for (int i = 0; i < kAddedKeys; ++i) ok &= LOCADDKEY(0, key_of(2 * i + 1).data(), 2 * i + 1, 0) == 0;
    for (int i = 1; i <= kDeletedKeys; ++i) ok &= LOCDELCHK(0, key_of(2 * i).data(), 2 * i) == 0;
    return ok;
  }
  // The key is found with its own record number, or (when it may be absent) not at all.
  static void expect_key(int n, bool may_be_absent, int at) {
    const std::uint32_t found = LOCEQLKEY(0, key_of(n).data());
    if (found == 0 && may_be_absent) return;
    EXPECT_EQ(static_cast<std::uint32_t>(n), found) << "key " << n << ", writes up to " << at;
  }
};

TEST_F(InterruptedIndexTest, AKilledWriterLeavesNoDamageBeyondNamedLeftovers) {
  const std::string original = path("keys.idx");
  ASSERT_EQ(LOCCREIDX(0, original.c_str(), kKeyLength, 0, 0, 0, 1536, 0), 0);
  for (int i = 1; i <= kBaseKeys; ++i) ASSERT_EQ(LOCADDKEY(0, key_of(2 * i).data(), 2 * i, 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);

  std::set<std::string> kinds;
  bool completed = false;
  for (int at = 0; !completed && at < 2000; ++at) {
    const std::string copy = path("run.idx");
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      if (LOCOPNFIL(0, copy.c_str(), 0) != 0) _exit(2);
      faults_.write_failure = {at, INT_MAX, platform::kDosWriteFault};
      _exit(run_operations() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
    completed = WEXITSTATUS(status) == 0;

    ASSERT_EQ(LOCOPNFIL(0, copy.c_str(), 8), 0) << "writes up to " << at;
    char report[2048] = {};
    EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << "writes up to " << at << ": " << report;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line == "no problems found") continue;
      EXPECT_EQ(0u, line.find("interrupted ")) << "writes up to " << at << ": " << line;
      kinds.insert(line.substr(0, line.find(':')));
    }
    for (int i = 1; i <= kBaseKeys; ++i) expect_key(2 * i, i <= kDeletedKeys, at);
    for (int i = 0; i < kAddedKeys; ++i) expect_key(2 * i + 1, !completed, at);
    if (completed) {
      for (int i = 1; i <= kDeletedKeys; ++i) EXPECT_EQ(0u, LOCEQLKEY(0, key_of(2 * i).data())) << 2 * i;
    }
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  }
  EXPECT_TRUE(completed);
  EXPECT_EQ((std::set<std::string>{"interrupted insertion", "interrupted deletion"}), kinds);
}

}  // namespace
