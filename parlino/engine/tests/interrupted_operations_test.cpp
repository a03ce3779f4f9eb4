// A program killed in the middle of the user's operations: at every write the operations
// make, in turn, the process dies just before it; the data set it leaves behind must still
// open, every text saved before reads back exactly, each interrupted entry is in its old or
// its new state, and the checks find no damage beyond the leftovers they name.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "molbawin/include/molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/copied_data_set_fixture.h"
#include "testing/child_process.h"
#include "tools/dictbuild/check/data_set_check.h"

namespace parlino::engine {
namespace {

// Forwards to the real services and kills the process before its n-th write.
class KillBeforeWrite final : public platform::InstalledForwardingFileServices {
 public:
  explicit KillBeforeWrite(int n) : remaining_(n) {}
  platform::IoResult write_at(platform::FileHandle handle, std::uint32_t position, const void* data,
                              std::size_t length) override {
    if (--remaining_ == 0) raise(SIGKILL);
    return ForwardingFileServices::write_at(handle, position, data, length);
  }

 private:
  int remaining_;
};

class InterruptedOperationsTest : public testing::CopiedDataSetTest {
 protected:
  void ForEachKillPoint(const std::function<void(const std::string&, int, bool)>& check);
  // LOCCHKFIL on one file of the data set: no damage; the kinds of leftover it names (the
  // words before the colon of each report line) are added to kinds.
  void ExpectFileSound(std::int16_t file, const std::string& path, std::uint16_t mode, int at,
                       std::set<std::string>& kinds) {
    ASSERT_EQ(0, REGMOLBA("CHECKER"));
    ASSERT_EQ(0, LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, LOCOPNFIL(file, path.c_str(), mode)) << "kill at write " << at;
    char report[1024] = {};
    EXPECT_EQ(0, LOCCHKFIL(file, report, sizeof report)) << "kill at write " << at << ": " << report;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line == "no problems found") continue;
      EXPECT_EQ(0u, line.find("interrupted ")) << "kill at write " << at << ": " << line;
      kinds.insert(line.substr(0, line.find(':')));
    }
    LOCCLSFIL(file, 0);
    UNRMOLBA("CHECKER");
  }
};

// Runs the operations in a child process killed before its n-th write, for n = 1, 2, ...
// until they complete, and hands each data set left behind to check.
void InterruptedOperationsTest::ForEachKillPoint(const std::function<void(const std::string&, int, bool)>& check) {
  Open({{"house", "Haus"}, {"mouse", "Maus"}, {"tree", "Baum"}, {"zebra", "Zebra"}});
  ASSERT_EQ(1, Save("house", "first"));
  ASSERT_EQ(AddOutcome::added, engine_->AddKeyword("ant"));
  ASSERT_EQ(1, Save("ant", "Ameise"));
  engine_.reset();

  namespace fs = std::filesystem;
  const DataSetFileNames names = FileNamesOf(Direction::englishGerman);
  bool completed = false;
  for (int at = 1; !completed && at < 2000; ++at) {
    const std::string copy = data_.path() + "/run" + std::to_string(at);
    fs::create_directory(copy);
    for (const std::string_view name :
         {names.keywordIndex, names.offsetFile, names.entryTextFile, names.userRecordFile}) {
      fs::copy_file(Path(name), dataset::DataSetFile(copy, name));
    }
    parlino::testing::ChildProcess child([&](parlino::testing::Channel&) {
      OpenAt(copy);
      KillBeforeWrite kill(at);
      Save("house", "second");
      engine_->AddKeyword("bee");
      Save("bee", "Biene");
      Select("ant");
      engine_->DeleteKeyword(*engine_->selectedRow());
      Save("tree", "Eiche");
    });
    const int status = child.wait();
    completed = status == 0;
    ASSERT_TRUE(completed || status == parlino::testing::ChildProcess::kKilledBy + SIGKILL) << status;
    check(copy, at, completed);
    fs::remove_all(copy);
  }
  EXPECT_TRUE(completed);
}

TEST_F(InterruptedOperationsTest, EveryEntryIsInItsOldOrItsNewStateWhereverTheProgramDied) {
  ForEachKillPoint([&](const std::string& copy, int at, bool completed) {
    OpenAt(copy);
    const auto house = Entry("house");
    EXPECT_TRUE(house.second == "first" || house.second == "second") << at << ": " << house.second;
    EXPECT_EQ(EntryState::edited, house.first) << at;
    const auto ant = Entry("ant");
    EXPECT_TRUE(ant.first == EntryState{} || (ant.first == EntryState::added && ant.second == "Ameise"))
        << at << ": " << ant.second;
    const auto bee = Entry("bee");
    EXPECT_TRUE(bee.first == EntryState{} ||
                (bee.first == EntryState::added && (bee.second.empty() || bee.second == "Biene")))
        << at << ": " << bee.second;
    const auto tree = Entry("tree");
    EXPECT_TRUE((tree.first == EntryState::shipped && tree.second == "Baum") ||
                (tree.first == EntryState::edited && tree.second == "Eiche"))
        << at << ": " << tree.second;
    if (completed) {
      EXPECT_EQ("second", house.second);
      EXPECT_EQ(EntryState{}, ant.first);
      EXPECT_EQ("Biene", bee.second);
      EXPECT_EQ("Eiche", tree.second);
    }
    EXPECT_TRUE(user_.notices.empty()) << at << ": " << (user_.notices.empty() ? "" : user_.notices[0].text);
    user_.notices.clear();
    engine_.reset();
  });
}

// The ISAM library's own check of the index and the user record file, and the data set's
// check, after each kill: no damage, and every kind of leftover the checks name is one that
// some kill point really leaves.
TEST_F(InterruptedOperationsTest, NoDamageBeyondNamedLeftoversWhereverTheProgramDied) {
  const DataSetFileNames names = FileNamesOf(Direction::englishGerman);
  std::set<std::string> isamKinds;
  std::set<std::string> dataSetKinds;
  ForEachKillPoint([&](const std::string& copy, int at, bool completed) {
    ExpectFileSound(kKeywordIndexFile, dataset::DataSetFile(copy, names.keywordIndex).string(), kIndexSharedPermanent,
                    at, isamKinds);
    ExpectFileSound(kUserRecordFile, dataset::DataSetFile(copy, names.userRecordFile).string(), kUserFileShared, at,
                    isamKinds);
    const dictbuild::CheckResult check = dictbuild::CheckDataSet(copy, Direction::englishGerman);
    EXPECT_TRUE(check.problems.empty()) << "kill at write " << at << ": " << check.problems.front();
    for (const std::string& leftover : check.leftovers) {
      const std::size_t kind = leftover.find(": ") + 2;
      dataSetKinds.insert(leftover.substr(kind, leftover.find(':', kind) - kind));
    }
    if (completed) {
      EXPECT_TRUE(check.leftovers.empty()) << check.leftovers.front();
    }
  });
  // Never "interrupted record allocation": a new block's header is on disk before the file's
  // header shows the block, so no kill leaves room that was taken but never written.
  const std::set<std::string> isamExpected = {"interrupted record allocation or return", "interrupted insertion",
                                              "interrupted deletion"};
  EXPECT_EQ(isamExpected, isamKinds);
  std::set<std::string> dataSetExpected = isamExpected;
  dataSetExpected.insert("interrupted save or delete");
  EXPECT_EQ(dataSetExpected, dataSetKinds);
}

}  // namespace
}  // namespace parlino::engine
