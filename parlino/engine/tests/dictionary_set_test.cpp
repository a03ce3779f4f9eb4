/*
 * Acquires the engine, opens a dictionary set and reports failed opens against data sets the tests
 * write themselves, with a recording user in place of real dialogs. A typical test builds the
 * files, spoils one thing, opens with a new engine and compares the result code and the messages.
 * Reporting comes before releasing, and the release is then proved from outside by taking the
 * instance name and the index through direct library calls. The last test covers acquisition
 * alone, with a taken name and a failed allocation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "molbawin/include/molbawin.h"
#include "platform/kernel/movable_memory.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "support/engine_fixture.h"

namespace parlino::engine {
namespace {

using testing::EngineTest;
using testing::RecordingUser;
using testing::TemporaryWindowsDirectory;

const std::vector<testing::FixtureEntry> kEntries = {{"house", "Haus"}, {"mouse", "Maus"}};

class OpenTest : public EngineTest {
 protected:
  // A normal open needs both steps: the files, and the setting that tells the engine where they
  // lie. Tests of a wrong directory skip this call or overwrite the setting afterwards.
  void Build() {
    testing::WriteDataSet(data_.path(), Direction::englishGerman, kEntries);
    settings::WriteDictionaryDirectory(data_.path());
  }
  // Assigning the new engine destroys the previous one before AcquireEngine runs. That order
  // matters, because acquiring fails while the instance name is still registered.
  std::int16_t OpenFresh(UiLanguage language = UiLanguage::english) {
    engine_ = std::make_unique<DictionaryEngine>(user_, language);
    EXPECT_TRUE(engine_->AcquireEngine());
    return engine_->OpenDictionarySet(Direction::englishGerman);
  }
  // Opening failed: the command reports and releases; afterwards nothing may be left held.
  void ReportAndRelease(std::int16_t result) {
    engine_->ReportFailedOpen(result);
    engine_->ReleaseEngine();
    engine_.reset();
    ExpectNothingHeld();
  }
  void ExpectNothingHeld() {
    // The instance name is free again and the index can be opened exclusively.
    ASSERT_EQ(0, REGMOLBA("RIDERARERAVA"));
    ASSERT_EQ(0, LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
    const std::string index = Path(FileNamesOf(Direction::englishGerman).keywordIndex);
    // A test may have built no data set; then there is no index to try.
    if (std::filesystem::exists(index)) {
      // An exclusive open fails while another instance has the index open, so 0 shows that the
      // engine closed it.
      EXPECT_EQ(0, LOCOPNFIL(kKeywordIndexFile, index.c_str(), MOLBA_EXCLUSIVE));
      LOCCLSFIL(0, 0);
    }
    UNRMOLBA("RIDERARERAVA");
  }
};

TEST_F(OpenTest, AnUnsetDirectoryAsksForItAndCancellingEndsSilently) {
  Build();
  settings::WriteDictionaryDirectory("");
  EXPECT_EQ(kOpenReported, OpenFresh());
  EXPECT_EQ(1, user_.directoryDialogs);
  // kOpenReported means the user has already been asked, so passing it to ReportFailedOpen must
  // add no notice.
  ReportAndRelease(kOpenReported);
  EXPECT_TRUE(user_.notices.empty());
}

TEST_F(OpenTest, AMissingIndexAsksForTheDirectoryAgain) {
  settings::WriteDictionaryDirectory(data_.path() + "/nowhere");
  EXPECT_EQ(kOpenReported, OpenFresh());
  EXPECT_EQ(1, user_.directoryDialogs);
  ReportAndRelease(kOpenReported);
}

TEST_F(OpenTest, AMissingOffsetFileIsAnIncorrectInstallationAndClosesTheIndex) {
  Build();
  std::filesystem::remove(Path(FileNamesOf(Direction::englishGerman).offsetFile));
  EXPECT_EQ(kOpenInstallationIncomplete, OpenFresh());
  // The index does exist here, so the exclusive open inside this call would fail if the aborted
  // open had kept it.
  ReportAndRelease(kOpenInstallationIncomplete);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ((Message{"The installation is incorrect! Run <Setup> again.", 999}), user_.notices[0]);
}

TEST_F(OpenTest, OpensTheIndexCountsItsKeysAndSetsTheHelpFileByLanguage) {
  Build();
  EXPECT_EQ(kOpenOk, OpenFresh(UiLanguage::english));
  EXPECT_EQ(2u, engine_->entryCount());
  EXPECT_EQ(data_.path() + "\\parlinoe.hlp", engine_->helpFilePath());
  EXPECT_EQ(0, engine_->CloseDictionarySet());
  // The first engine was never released explicitly; its destruction alone has to free the instance
  // name for this one.
  EXPECT_EQ(kOpenOk, OpenFresh(UiLanguage::german));
  EXPECT_EQ(data_.path() + "\\parlino.hlp", engine_->helpFilePath());
  EXPECT_EQ(0, engine_->CloseDictionarySet());
  engine_.reset();
  ExpectNothingHeld();
}

TEST_F(OpenTest, AnIndexHeldExclusivelyElsewhereIsReportedAsInUse) {
  Build();
  // Another program holds the index exclusively.
  ASSERT_EQ(0, REGMOLBA("OTHER"));
  ASSERT_EQ(0, LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0));
  const std::string index = Path(FileNamesOf(Direction::englishGerman).keywordIndex);
  ASSERT_EQ(0, LOCOPNFIL(kKeywordIndexFile, index.c_str(), MOLBA_EXCLUSIVE));
  const std::int16_t result = OpenFresh();
  EXPECT_EQ(12, result);
  // ReportAndRelease cannot be used here: it ends by opening the index exclusively, and OTHER
  // still holds it.
  engine_->ReportFailedOpen(result);
  engine_->ReleaseEngine();
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ((Message{"The dictionary is already in use or macro is activ!", 20}), user_.notices[0]);
  // The engine worked under its own instance in this same process, so OTHER is made current again
  // before its file is closed.
  SWTMOLBA("OTHER");
  LOCCLSFIL(0, 0);
  UNRMOLBA("OTHER");
}

// The result codes are handed to ReportFailedOpen directly instead of being provoked. Each case
// still opens successfully first, because the wording depends on the direction as well as the
// language: in English, 12 ends in two exclamation marks for germanEnglish but in one for
// englishGerman.
TEST_F(OpenTest, TheFailedOpenReportFollowsItsTable) {
  struct Case {
    std::int16_t result;
    Direction direction;
    UiLanguage language;
    bool debug;
    std::vector<Message> shown;
  };
  // An empty list means that no notice may appear: 7 is silent in debug mode, and 99 has no
  // message.
  const Case cases[] = {
      {12,
       Direction::germanEnglish,
       UiLanguage::english,
       false,
       {{"The dictionary is already in use or macro is activ!!", 20}}},
      {12,
       Direction::englishGerman,
       UiLanguage::german,
       false,
       {{"Das W\xF6rterbuch wird bereits verwendet oder ein Makrofenster ist aktiv.", 20}}},
      {46, Direction::englishGerman, UiLanguage::english, false, {{"The dictionary is already in use!", 20}}},
      {7,
       Direction::englishGerman,
       UiLanguage::english,
       false,
       {{"Fatal Error(C7)! The databases need reorganizing.", 30}}},
      {7,
       Direction::englishGerman,
       UiLanguage::german,
       false,
       {{"Fataler Fehler(C7)! Die Datenbanken m\xFCssen reorganisiert werden.", 30}}},
      {7, Direction::englishGerman, UiLanguage::english, true, {}},
      {99, Direction::englishGerman, UiLanguage::english, false, {}},
      {1,
       Direction::germanEnglish,
       UiLanguage::german,
       false,
       {{"Installation ist nicht korekt! Erneut <Setup> ausf\xFChren.", 999}}},
  };
  testing::WriteDataSet(data_.path(), Direction::germanEnglish, kEntries);
  testing::WriteDataSet(data_.path(), Direction::englishGerman, kEntries);
  settings::WriteDictionaryDirectory(data_.path());
  for (const Case& c : cases) {
    // Written for every case, also as 0, because the setting outlives the engine and the debug
    // case would otherwise carry over into the next ones.
    settings::WriteSetting(settings::kSettingsSection, settings::kKeyDebug, c.debug ? "1" : "0");
    RecordingUser user;
    DictionaryEngine engine(user, c.language);
    engine.ReadDebugFlag();
    ASSERT_TRUE(engine.AcquireEngine());
    ASSERT_EQ(kOpenOk, engine.OpenDictionarySet(c.direction));  // sets the direction
    engine.ReportFailedOpen(c.result);
    EXPECT_EQ(c.shown, user.notices) << c.result;
  }
}

TEST_F(OpenTest, TooManyOpenFilesShowsTheSystemBoxThenTheInstallationMessage) {
  Build();
  platform::FaultInjectingFileServices faulty;
  faulty.exists_failure = {0, 1, platform::kDosTooManyOpenFiles};
  platform::install_file_services(&faulty);
  const std::int16_t result = OpenFresh(UiLanguage::german);
  // Taken out before an ASSERT can leave the test, since faulty is a local object and the
  // installed pointer would outlive it.
  platform::install_file_services(nullptr);
  EXPECT_EQ(kOpenInstallationIncomplete, result);
  ASSERT_EQ(1u, user_.systemStops.size());
  // The literal is split after \xDF because the next letter, e, is a hexadecimal digit and would
  // be read as part of the escape.
  EXPECT_EQ(
      "Morvenhal Hinweis|Schlie\xDF"
      "en Sie eine oder mehrere Anwendungen, um fortzufahren.",
      user_.systemStops[0]);
  ReportAndRelease(result);
  ASSERT_EQ(1u, user_.notices.size());
}

TEST_F(OpenTest, AnotherErrorOfTheExistTestIsShownInHexadecimal) {
  Build();
  platform::FaultInjectingFileServices faulty;
  faulty.exists_failure = {0, 1, 0x1F};
  platform::install_file_services(&faulty);
  const std::int16_t result = OpenFresh();
  platform::install_file_services(nullptr);
  EXPECT_EQ(kOpenReported, result);
  ASSERT_EQ(1u, user_.notices.size());
  // 0x1F is printed as 1f, in lower case and without a prefix. The open has already shown this
  // notice itself, hence kOpenReported.
  EXPECT_EQ((Message{"Fehler(1f): You will find details of this in the help file.", 999}), user_.notices[0]);
}

TEST(AcquireEngine, AFailedStepLeavesNeitherMemoryNorTheInstanceBehind) {
  TemporaryWindowsDirectory windows;
  RecordingUser user;
  {
    // The name is taken: registration fails, and a later attempt works once it is free.
    ASSERT_EQ(0, REGMOLBA("RIDERARERAVA"));
    DictionaryEngine engine(user, UiLanguage::english);
    EXPECT_FALSE(engine.AcquireEngine());
    UNRMOLBA("RIDERARERAVA");
    EXPECT_TRUE(engine.AcquireEngine());
    engine.ReleaseEngine();
  }
  {
    DictionaryEngine engine(user, UiLanguage::english);
    platform::fail_next_movable_allocations(1);
    EXPECT_FALSE(engine.AcquireEngine());
    platform::fail_next_movable_allocations(0);
    // Succeeds only if the failed attempt gave its registration back; a name left behind would
    // make this fail as in the first block.
    EXPECT_TRUE(engine.AcquireEngine());
    engine.ReleaseEngine();
  }
}

}  // namespace
}  // namespace parlino::engine
