// The user's operations on a disk that fills up: from every write the operations make, in
// turn, the disk refuses that write (once, or that write and every later one), or a commit
// fails (once, at each commit in turn); afterwards
// the data set's check and the ISAM library's check find no damage, every text saved before
// reads back, each entry is in its old or its new state, and with room again a save works.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sstream>

#include "molbawin/include/molbawin.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "support/copied_data_set_fixture.h"
#include "tools/dictbuild/check/data_set_check.h"

namespace parlino::engine {
namespace {

// "" when LOCCHKFIL finds the file sound; leftovers of an interrupted operation are not
// damage.
std::string IsamDamage(std::int16_t file, const std::string& path, std::uint16_t mode) {
  if (REGMOLBA("CHECKER") != 0 || LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0) != 0) return "no checker";
  std::string damage;
  if (LOCOPNFIL(file, path.c_str(), mode) != 0) {
    damage = "cannot open, error " + std::to_string(ERRMOLBA());
  } else {
    char report[1024] = {};
    if (LOCCHKFIL(file, report, sizeof report) != 0) damage = report;
    std::istringstream lines(report);
    for (std::string line; damage.empty() && std::getline(lines, line);) {
      if (line != "no problems found" && line.find("interrupted ") != 0) damage = line;
    }
    LOCCLSFIL(file, 0);
  }
  UNRMOLBA("CHECKER");
  return damage;
}

class FullDiskOperationsTest : public testing::CopiedDataSetTest {
 protected:
  void Operations() {
    Save("house", "second");
    engine_->AddKeyword("bee");
    Save("bee", "Biene");
    if (Select("ant")) engine_->DeleteKeyword(*engine_->selectedRow());
    Save("tree", "Eiche");
  }
};

TEST_F(FullDiskOperationsTest, AFullDiskAtAnyWriteLeavesNoDamage) {
  Open({{"house", "Haus"}, {"mouse", "Maus"}, {"tree", "Baum"}, {"zebra", "Zebra"}});
  Select("house");
  engine_->ShowEntry(0);
  engine_->EditPane("first");
  ASSERT_EQ(1, engine_->SaveEntry());
  ASSERT_EQ(AddOutcome::added, engine_->AddKeyword("ant"));
  Select("ant");
  engine_->ShowEntry(0);
  engine_->EditPane("Ameise");
  ASSERT_EQ(1, engine_->SaveEntry());
  engine_.reset();

  struct Arming {
    const char* name;
    platform::Fault platform::FaultInjectingFileServices::*fault;
    int times;
    int error;
    int platform::FileCallCounts::*calls;
    int fewestRuns;  // the operations make at least this many of those calls
  };
  const Arming armings[] = {
      {"write", &platform::FaultInjectingFileServices::write_failure, 1, platform::kDosDiskFull,
       &platform::FileCallCounts::writes, 20},
      {"writes from", &platform::FaultInjectingFileServices::write_failure, INT_MAX, platform::kDosDiskFull,
       &platform::FileCallCounts::writes, 20},
      {"commit", &platform::FaultInjectingFileServices::commit_failure, 1, platform::kDosWriteFault,
       &platform::FileCallCounts::commits, 8},
  };
  namespace fs = std::filesystem;
  const DataSetFileNames names = FileNamesOf(Direction::englishGerman);
  for (const Arming& arming : armings) {
    bool completed = false;
    int at = 0;
    for (; !completed && at < 2000; ++at) {
      const std::string run = std::string(arming.name) + " " + std::to_string(at);
      SCOPED_TRACE(run);
      const std::string copy = data_.path() + "/run" + std::to_string(at);
      fs::create_directory(copy);
      for (const std::string_view name :
           {names.keywordIndex, names.offsetFile, names.entryTextFile, names.userRecordFile}) {
        fs::copy_file(Path(name), dataset::DataSetFile(copy, name));
      }
      OpenAt(copy);
      {
        platform::FaultInjectingFileServices faults;
        platform::FileServices* previous = platform::install_file_services(&faults);
        faults.*arming.fault = {at, arming.times, arming.error};
        Operations();
        completed = faults.calls.*arming.calls <= at;
        platform::install_file_services(previous);
      }
      engine_.reset();
      user_.notices.clear();

      EXPECT_EQ("", IsamDamage(kKeywordIndexFile, dataset::DataSetFile(copy, names.keywordIndex).string(),
                               kIndexSharedPermanent));
      EXPECT_EQ(
          "", IsamDamage(kUserRecordFile, dataset::DataSetFile(copy, names.userRecordFile).string(), kUserFileShared));
      const dictbuild::CheckResult check = dictbuild::CheckDataSet(copy, Direction::englishGerman);
      EXPECT_TRUE(check.problems.empty()) << check.problems.front();

      OpenAt(copy);
      const auto house = Entry("house");
      EXPECT_TRUE(house.second == "first" || house.second == "second") << house.second;
      const auto ant = Entry("ant");
      EXPECT_TRUE(ant.first == EntryState{} || ant.second == "Ameise") << ant.second;
      const auto bee = Entry("bee");
      EXPECT_TRUE(bee.first == EntryState{} || bee.second.empty() || bee.second == "Biene") << bee.second;
      const auto tree = Entry("tree");
      EXPECT_TRUE(tree.second == "Baum" || tree.second == "Eiche") << tree.second;
      if (completed) {
        EXPECT_EQ("second", house.second);
        EXPECT_EQ(EntryState{}, ant.first);
        EXPECT_EQ("Biene", bee.second);
        EXPECT_EQ("Eiche", tree.second);
      }
      // With room again, a save works.
      Select("mouse");
      engine_->ShowEntry(0);
      engine_->EditPane("meine Maus");
      EXPECT_EQ(1, engine_->SaveEntry());
      EXPECT_EQ("meine Maus", Entry("mouse").second);
      engine_.reset();
      user_.notices.clear();
      fs::remove_all(copy);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(at, arming.fewestRuns) << "the operations make fewer calls than expected";
  }
}

// The first save creates the user record file. From every write and commit of that save in
// turn, or with the disk filling up after each 256 bytes, the save fails with a message and
// leaves either no user record file or a sound one; with room again a save creates or uses
// it and its text reads back.
TEST_F(FullDiskOperationsTest, AFullDiskAtTheFirstSaveLeavesNoHalfMadeUserRecordFile) {
  Open({{"house", "Haus"}, {"mouse", "Maus"}});
  engine_.reset();
  using Services = platform::FaultInjectingFileServices;
  struct Arming {
    const char* name;
    platform::Fault Services::*fault;  // nullptr: the disk holds `at` x 256 more bytes
    int times;
    int error;
  };
  const Arming armings[] = {
      {"write", &Services::write_failure, 1, platform::kDosDiskFull},
      {"writes from", &Services::write_failure, INT_MAX, platform::kDosDiskFull},
      {"commit", &Services::commit_failure, 1, platform::kDosWriteFault},
      {"name commit", &Services::directory_commit_failure, 1, platform::kDosWriteFault},
      {"disk space", nullptr, 0, platform::kDosDiskFull},
  };
  namespace fs = std::filesystem;
  const DataSetFileNames names = FileNamesOf(Direction::englishGerman);
  for (const Arming& arming : armings) {
    bool completed = false;
    int at = 0;
    for (; !completed && at < 200; ++at) {
      SCOPED_TRACE(std::string(arming.name) + " " + std::to_string(at));
      const std::string copy = data_.path() + "/first" + std::to_string(at);
      fs::create_directory(copy);
      for (const std::string_view name : {names.keywordIndex, names.offsetFile, names.entryTextFile}) {
        fs::copy_file(Path(name), dataset::DataSetFile(copy, name));
      }
      const std::string userFile = dataset::DataSetFile(copy, names.userRecordFile).string();
      OpenAt(copy);
      int saved = 0;
      {
        Services faults;
        platform::FileServices* previous = platform::install_file_services(&faults);
        if (arming.fault != nullptr) {
          faults.*arming.fault = {at, arming.times, arming.error};
        } else {
          faults.disk_space = static_cast<std::uint64_t>(at) * 256;
        }
        saved = Save("house", "erstes Haus");
        completed = arming.fault != nullptr ? (faults.*arming.fault).times == arming.times : saved == 1;
        platform::install_file_services(previous);
      }
      EXPECT_EQ(saved == 1, completed);
      EXPECT_EQ(user_.notices.empty(), saved == 1) << "a failed save is reported";
      engine_.reset();
      user_.notices.clear();

      if (fs::exists(userFile)) {
        EXPECT_EQ("", IsamDamage(kUserRecordFile, userFile, kUserFileShared));
      }
      const dictbuild::CheckResult check = dictbuild::CheckDataSet(copy, Direction::englishGerman);
      EXPECT_TRUE(check.problems.empty()) << check.problems.front();

      OpenAt(copy);
      // A save whose last commit failed may have stored its text all the same.
      const std::string house = Entry("house").second;
      EXPECT_TRUE(house == "erstes Haus" || (saved == 0 && house == "Haus")) << house;
      // With room again, a save creates the file or uses the one there is.
      EXPECT_EQ(1, Save("mouse", "meine Maus"));
      EXPECT_TRUE(user_.notices.empty());
      EXPECT_EQ("meine Maus", Entry("mouse").second);
      engine_.reset();
      user_.notices.clear();
      EXPECT_EQ("", IsamDamage(kUserRecordFile, userFile, kUserFileShared));
      fs::remove_all(copy);
    }
    EXPECT_TRUE(completed);
  }
}

}  // namespace
}  // namespace parlino::engine
