/*
 * Checks that a dictionary build writes files from which the keywords read back unchanged, and
 * that a build from a bad source leaves the output directory alone. The FixtureBuild tests share
 * one finished build: the suite set-up writes the fixture to disk and compiles the same source in
 * memory, and the tests then compare the two or inspect single texts. The DataSetBuild tests run
 * builds of their own in fresh directories, since they vary the source, the direction, the files
 * already there or the file services.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/dictzip_writer.h"
#include "support/fixture.h"
#include "support/temp_dir.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/check/data_set_reader.h"
#include "tools/dictbuild/data_set_build.h"
#include "tools/dictbuild/index_writer.h"

namespace parlino::dictbuild {
namespace {

namespace fs = std::filesystem;
using dataset::Direction;
using testing::BuildQuietly;
using testing::FixtureSource;
using testing::ReadFile;
using testing::TempDir;

// The names of the English-German direction, the one BuildQuietly takes when no direction is
// passed.
const char* const kDataSetFiles[] = {"engdeu.idx", "atxoffe.dat", "engdeu.atx"};

class FixtureBuild : public ::testing::Test {
 protected:
  // Runs once for the suite, so the tests must treat the build as read-only. The files and
  // compiled_ come from two separate runs over the same source; comparing them relies on a build
  // being deterministic.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    summary_ = BuildQuietly(FixtureSource(), dir_->path());
    compiled_ = testing::CompileQuietly(FixtureSource());
  }
  static void TearDownTestSuite() {
    delete dir_;
    compiled_.clear();
  }
  // Returns null for an unknown key, so callers assert before they dereference. The pointer leads
  // into compiled_ and ends with the suite's tear-down.
  static const CompiledKeyword* Compiled(const std::string& key) {
    for (const CompiledKeyword& keyword : compiled_) {
      if (keyword.key == key) return &keyword;
    }
    return nullptr;
  }

  static TempDir* dir_;
  static BuildSummary summary_;
  static std::vector<CompiledKeyword> compiled_;
};

TempDir* FixtureBuild::dir_ = nullptr;
BuildSummary FixtureBuild::summary_;
std::vector<CompiledKeyword> FixtureBuild::compiled_;

// Every keyword reads back through the index, its OffsetRecord and its block exactly as
// the compiler laid it out.
TEST_F(FixtureBuild, EveryKeywordReadsBackThroughIndexRecordAndBlock) {
  DataSetReader reader(dir_->path(), Direction::englishGerman);
  const std::vector<IndexedKey> keys = reader.Keys();
  // Must stop the test on a mismatch, because the loop indexes compiled_ with positions taken from
  // keys.
  ASSERT_EQ(compiled_.size(), keys.size());
  EXPECT_EQ(compiled_.size(), reader.KeyCount());
  EXPECT_EQ(compiled_.size(), reader.RecordCount());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(compiled_[i].key);
    EXPECT_EQ(compiled_[i].key, keys[i].key);
    // Record numbers follow key order and start at 1, so the third key has record 3. That leaves 0
    // free as Find's answer for a key that is not there.
    EXPECT_EQ(i + 1, keys[i].recordNumber);
    EXPECT_EQ(keys[i].recordNumber, reader.Find(compiled_[i].key));
    const dataset::OffsetRecord record = reader.Record(keys[i].recordNumber);
    EXPECT_EQ(dataset::EntryState::shipped, record.state);
    EXPECT_EQ(kBuildTag, record.buildTag);
    EXPECT_EQ(compiled_[i].capitalCount, record.capitalCount);
    // The user and lookup fields start at zero in a newly built data set.
    EXPECT_EQ(0u, record.userRecord);
    EXPECT_EQ(0u, record.lookupCount);
    EXPECT_EQ(0u, record.lastLookup);
    const TextRead text = reader.ShippedText(record);
    ASSERT_EQ(TextStatus::ok, text.status) << text.detail;
    EXPECT_EQ(compiled_[i].text, text.text);
  }
  // With a single block, reading back would not show that records can point at a later block.
  EXPECT_GE(summary_.blocks, 2u);
  std::string report;
  EXPECT_EQ(0, reader.CheckIndex(report)) << report;
}

// In these cases a leading run of at most five ASCII capitals is lowered in the key and its length
// kept as capitalCount. McDonald gives mcDonald with 1, as the run ends at the c; ABCDEFGHIJ gives
// abcdeFGHIJ with 5. A capital umlaut is not lowered and counts 0. Where spellings collide on one
// key, a single record holds one count for all of them, while the text still shows the original
// spelling.
TEST_F(FixtureBuild, CapitalsUmlautsAndCollisionsLandInKeyForm) {
  DataSetReader reader(dir_->path(), Direction::englishGerman);
  struct Case {
    const char* key;
    std::uint16_t capitalCount;
    const char* textStart;  // cp1252
  } cases[] = {
      {"usa", 3, "United States of America /"},
      {"mcDonald", 1, "McDonald /"},
      {"mcdonald", 0, "mcdonald /"},
      {"\xC4pfel", 0, "\xC4pfel /"},
      {"\xD6l", 0, "\xD6l /"},
      {"\xDF", 0, "\xDF /"},
      {"nato", 4, "NATO /"},
      {"nato summit", 4, "NATO summit /"},
      {"abcdeFGHIJ", 5, "ABCDEFGHIJ /"},
      {"polish", 0, "Polish /"},     // polish twice against Polish once
      {"us", 0, "United States /"},  // US, us and Us once each: the smaller count
      {"it", 0, "IT /"},
      {"l\xF3"
       "dz",
       1,
       "L\xF3"
       "dz /"},  // Łódź: ó exists in cp1252, Ł and ź do not
      {"skoda", 1, "Skoda /"},
      {"kick the bucket", 0, "kick the bucket /"},
      {"frg", 3, "Federal Republic of Germany /"},
      {"$", 0, "dollar sign /"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::uint32_t n = reader.Find(c.key);
    // 0 means not found and is no record number, so the test stops before Record would be asked
    // for it.
    ASSERT_NE(0u, n);
    const dataset::OffsetRecord record = reader.Record(n);
    EXPECT_EQ(c.capitalCount, record.capitalCount);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with textStart.
    EXPECT_EQ(0u, reader.ShippedText(record).text.rfind(c.textStart, 0)) << reader.ShippedText(record).text;
  }
  // Find compares keys as stored and does not fold the typed word: USA is absent although usa
  // exists, and the lower-case umlaut misses the key stored with its capital.
  for (const char* absent : {"USA", "McDonald", "Polish", "\xE4pfel", "tokyo kanji", "i join with my colleagues"}) {
    EXPECT_EQ(0u, reader.Find(absent)) << absent;
  }
}

TEST_F(FixtureBuild, SummaryCountsMergedSkippedAndTruncated) {
  EXPECT_EQ(compiled_.size(), summary_.keywords);
  EXPECT_EQ(1u, summary_.skippedTooLong);      // the sentence of 141 bytes
  EXPECT_EQ(1u, summary_.skippedUnencodable);  // the kanji headword
  EXPECT_EQ(1u, summary_.truncated);           // run: three senses of examples
  // Counted apart from skipped headwords: the kanji headword above does not raise this number.
  EXPECT_EQ(0u, summary_.unencodableCharacters);
  // Spellings that met an existing key: polish x2 (Polish first), may, march x2, turkey,
  // china, it x2, us x2, house x2, mcdonald? no: mcDonald and mcdonald differ.
  EXPECT_GE(summary_.merged, 14u);
  const CompiledKeyword* set = Compiled("set");
  ASSERT_NE(nullptr, set);
  EXPECT_GT(set->text.size(), 30000u);  // near the block limit, kept whole
  EXPECT_NE(std::string::npos, set->text.find("Syn.: kit; collection"));
  const CompiledKeyword* run = Compiled("run");
  ASSERT_NE(nullptr, run);
  // The limit applies to the finished text, with headlines, numbers and line ends included.
  EXPECT_LE(run->text.size(), 30999u);
  // References are the first part given up when a text is too long, so their absence shows that
  // shortening took place.
  EXPECT_EQ(std::string::npos, run->text.find("See:"));
  const std::string formatted = FormatSummary(summary_, Direction::englishGerman);
  EXPECT_NE(std::string::npos, formatted.find("1 longer than 128 bytes"));
  EXPECT_NE(std::string::npos, formatted.find("truncated 1 texts"));
}

// Numbers run on through the whole keyword, while a headline is printed again only when it differs
// from the one before. The three senses of house share one headline; polish needs three, because
// spelling, pronunciation or word class changes each time.
TEST_F(FixtureBuild, MergedSensesAreNumberedUnderSharedHeadlines) {
  const CompiledKeyword* house = Compiled("house");
  ASSERT_NE(nullptr, house);
  // The literal is split after \x88 because a hex escape takes in every hex digit that follows,
  // and the next letter is an a. \x96 is the cp1252 en dash between an example and its
  // translation.
  EXPECT_EQ(
      "house /h\x88"
      "a\x90s/\r\n"
      "1. Geschlecht n, Familie f\r\n"
      "2. Haus n\r\n"
      "   build a house \x96 ein Haus bauen\r\n"
      "   have a house built \x96 ein Haus bauen lassen\r\n"
      "   I don't get out of the house much. \x96 Ich komm nicht viel aus dem Haus.\r\n"
      "   See: houses; open house\r\n"
      "3. House-Musik f, House f [mus.]\r\n"
      "   Syn.: house music",
      house->text);
  const CompiledKeyword* polish = Compiled("polish");
  ASSERT_NE(nullptr, polish);
  EXPECT_EQ(
      "Polish /p\x88\x81\x90l\x8D\x83/ adj\r\n"
      "1. polnisch adj\r\n"
      "polish /p\x88\x9Al\x8D\x83/\r\n"
      "2. Politur f, Poliermittel n\r\n"
      "   shoe polish \x96 Schuhcreme\r\n"
      "polish /p\x88\x9Al\x8D\x83/ v\r\n"
      "3. polieren vt",
      polish->text);
  const CompiledKeyword* eel = Compiled("eel");
  ASSERT_NE(nullptr, eel);
  // A lone sense carries no number; its note, example and reference are still indented by three
  // spaces.
  EXPECT_EQ(
      "eel /\x88i\xB7l/\r\n"
      "Aal m [cook.]\r\n"
      "   (auf der Speisekarte; on a menu)\r\n"
      "   Eel au bleu \x96 Aal blau, blauer Aal\r\n"
      "   See: Jellied Eel",
      eel->text);
}

TEST(DataSetBuild, SameSourcesGiveByteIdenticalFilesAndDictzipEqualsPlain) {
  TempDir first, second, zipped;
  BuildQuietly(FixtureSource(), first.path());
  BuildQuietly(FixtureSource(), second.path());
  // The lambda runs at once, and the temporary stream closes at the end of the statement, so the
  // file is complete before the build opens it.
  std::ofstream(zipped.path() / "fixture.dict.dz", std::ios::binary) << [] {
    const std::string text = ReadFile(FixtureSource().dict);
    const auto bytes = testing::MakeDictzip(text, 3000);
    return std::string(bytes.begin(), bytes.end());
  }();
  // The index must share the base name, since DictdSourceFromBase finds both files from it. No
  // plain fixture.dict lies beside it, so the compressed text is the one read.
  fs::copy_file(FixtureSource().index, zipped.path() / "fixture.index");
  BuildQuietly(DictdSourceFromBase(zipped.path() / "fixture"), zipped.path() / "out");
  for (const char* name : kDataSetFiles) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(first.path() / name);
    // Two empty files would pass the comparisons below.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, ReadFile(second.path() / name));
    EXPECT_EQ(bytes, ReadFile(zipped.path() / "out" / name));
  }
}

TEST(DataSetBuild, BothDirectionsShareADirectory) {
  TempDir dir;
  BuildQuietly(FixtureSource(), dir.path(), Direction::englishGerman);
  // Replacing is not asked for here, so this also shows that a data set of the other direction
  // does not count as an existing one.
  BuildQuietly(FixtureSource(), dir.path(), Direction::germanEnglish);
  EXPECT_TRUE(DataSetPresent(dir.path(), Direction::englishGerman));
  EXPECT_TRUE(DataSetPresent(dir.path(), Direction::germanEnglish));
  DataSetReader reader(dir.path(), Direction::germanEnglish);
  // Both builds use the same source, so the German label Siehe in place of See shows that labels
  // follow the direction.
  const TextRead text = reader.ShippedText(reader.Record(reader.Find("house")));
  EXPECT_NE(std::string::npos, text.text.find("Siehe: houses; open house"));
}

// A missing or damaged source leaves the output directory exactly as it was.
TEST(DataSetBuild, FailedBuildLeavesNoPartialDataSet) {
  TempDir dir;
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  std::ofstream(out / "keep.txt") << "mine";
  const std::string index = ReadFile(FixtureSource().index);
  const std::string dict = ReadFile(FixtureSource().dict);
  // The first case appends a line whose offset B//// decodes to 33554431, past the end of the
  // text. The last gives its length of 12 explicitly, because a string made from the bare literal
  // would end at the first zero byte, after three bytes.
  struct Case {
    const char* what;
    std::string index;
    std::string dict;
  } cases[] = {
      {"offset beyond the text", index + "zzz\tB////\tBA\n", dict},
      {"malformed index line", index + "broken line\n", dict},
      {"empty index", "", dict},
      {"dict cut short", index, dict.substr(0, dict.size() / 2)},
      {"not dictzip", index, std::string("\x1F\x8B\x08\x00garbage\0", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir.path() / "bad.index", std::ios::binary) << c.index;
    std::ofstream(dir.path() / "bad.dict", std::ios::binary) << c.dict;
    EXPECT_THROW(BuildQuietly(DictdSourceFromBase(dir.path() / "bad"), out), BuildError);
    std::vector<std::string> left;
    // Lists whatever is in the directory, so a leftover temporary file fails the test just as a
    // finished one would.
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"keep.txt"}, left);
  }
  EXPECT_THROW(DictdSourceFromBase(dir.path() / "missing"), BuildError);
}

// The directories whose entries were committed.
class DirectoryCommits final : public platform::InstalledForwardingFileServices {
 public:
  // Records the call before forwarding it, so the real commit still happens and a failing one is
  // counted too.
  int commit_directory_entry(std::string_view path) override {
    ++calls;
    last = fs::path(std::string(path)).parent_path();
    return ForwardingFileServices::commit_directory_entry(path);
  }
  int calls = 0;
  fs::path last;
};

// A build is reported done once the moved files' names are on disk; when they cannot be
// committed, the build fails.
TEST(DataSetBuild, TheMovedFilesNamesAreCommittedBeforeTheBuildIsDone) {
  TempDir dir;
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  int calls = 0;
  {
    // Lives in a scope of its own so that it is gone before the fault-injecting services are
    // installed below.
    DirectoryCommits commits;
    BuildQuietly(FixtureSource(), out);
    EXPECT_EQ(out, commits.last);
    calls = commits.calls;
  }
  const fs::path other = dir.path() / "other";
  // Created beforehand like the first directory, so that both builds make the same number of
  // commits.
  fs::create_directory(other);
  platform::FaultInjectingFileServices faults;
  // Kept for putting back at the end: faults is a local object and must not stay installed after
  // the test returns.
  platform::FileServices* previous = platform::install_file_services(&faults);
  // Lets all commits but the last succeed. Had the first build made 3, two would pass and the
  // third would fail.
  faults.directory_commit_failure = {calls - 1, 1, platform::kDosWriteFault};
  EXPECT_THROW(BuildQuietly(FixtureSource(), other), BuildError);
  platform::install_file_services(previous);
  // The planned failure was used up, so the exception did not come from a build that stopped
  // before reaching it.
  EXPECT_EQ(0, faults.directory_commit_failure.times);
}

TEST(DataSetBuild, ExistingDataSetIsReplacedOnlyWhenAsked) {
  TempDir dir;
  BuildQuietly(FixtureSource(), dir.path());
  // A marker in place of one real file: the refused build must leave it, the build with
  // replacement must overwrite it.
  std::ofstream(dir.path() / "engdeu.atx", std::ios::binary) << "old";
  EXPECT_THROW(BuildQuietly(FixtureSource(), dir.path()), BuildError);
  EXPECT_EQ("old", ReadFile(dir.path() / "engdeu.atx"));
  BuildQuietly(FixtureSource(), dir.path(), Direction::englishGerman, true);
  EXPECT_NE("old", ReadFile(dir.path() / "engdeu.atx"));
}

}  // namespace
}  // namespace parlino::dictbuild
