/*
 * Runs the user's operations on a data set of four shipped entries: saving, switching versions,
 * adding and deleting keywords, and the prompts that go with them. Most checks look at the same
 * change from several sides, through the engine's rows and pane, the notices and questions
 * recorded by user_, and the files read directly. Later tests damage the files or make writes and
 * commits fail, then check what the user is told and what survives. A random sequence compares the
 * engine with a simple model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/user_file_blocks.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "support/engine_fixture.h"
#include "support/offset_write_failure.h"

namespace parlino::engine {
namespace {

using testing::EngineTest;
using testing::ReadImage;
using testing::WriteImage;

class UserEntriesTest : public EngineTest {
 protected:
  // The keywords are in key order, so house, mouse, tree and zebra get the record numbers 1 to 4.
  void SetUp() override { Open({{"house", "Haus"}, {"mouse", "Maus"}, {"tree", "Baum"}, {"zebra", "Zebra"}}); }
  std::string UserFile() const { return Path(FileNamesOf(Direction::englishGerman).userRecordFile); }
  std::string OffsetFile() const { return Path(FileNamesOf(Direction::englishGerman).offsetFile); }
  // Shows the keyword's entry and saves text as the user's version.
  int Save(const std::string& keyword, const std::string& text) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(Select(keyword)) << keyword;
    engine_->ShowEntry(0);
    engine_->EditPane(text);
    return engine_->SaveEntry();
  }
  // Each lookup refills the list from its keyword, so take what is needed from the returned row
  // before the next one.
  const KeywordRow& Row(const std::string& keyword) {
    EXPECT_TRUE(Select(keyword)) << keyword;
    return engine_->rows()[*engine_->selectedRow()];
  }
  std::string Shown(const std::string& keyword) {
    EXPECT_TRUE(Select(keyword)) << keyword;
    engine_->ShowEntry(0);
    return engine_->pane().text;
  }
  bool AskedAndAnswered(MessageId id, const std::string& insert) {
    // Compares the whole message with the latest question, so the inserted keyword must match as
    // well as the wording.
    return !user_.questions.empty() && user_.questions.back() == MessageText(id, UiLanguage::english, insert);
  }
};

// Each save replaces the entry's user record: the one before is released, whether the
// pane is saved again as it stands or the entry is shown and saved anew.
TEST_F(UserEntriesTest, SavingOneEntryTwiceLeavesOneActiveUserRecord) {
  ASSERT_EQ(1, Save("house", "mein Haus"));
  ASSERT_EQ(1, engine_->SaveEntry());
  // A single active record equal to the one the entry names shows two things: the earlier record
  // was released, and the entry points at the one that is left.
  EXPECT_EQ(std::vector<std::uint32_t>{Row("house").userRecord},
            dataset::ActiveUserRecords(parlino::testing::ReadFile(UserFile())));
  ASSERT_EQ(1, Save("house", "unser Haus"));
  EXPECT_EQ(std::vector<std::uint32_t>{Row("house").userRecord},
            dataset::ActiveUserRecords(parlino::testing::ReadFile(UserFile())));
  EXPECT_EQ("unser Haus", Shown("house"));
}

TEST_F(UserEntriesTest, ShippedChangedAndBackToShipped) {
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  ASSERT_EQ(1, Save("house", "mein Haus"));
  EXPECT_TRUE(std::filesystem::exists(UserFile()));  // created by the first save
  EXPECT_EQ(EntryState::edited, Row("house").state);
  EXPECT_EQ("mein Haus", Shown("house"));
  EXPECT_EQ("User entry [house]:", engine_->pane().title);
  EXPECT_EQ((VersionState{EntryVersion::user, EntryVersion::dictionary, true}), engine_->versions());
  EXPECT_TRUE(engine_->pane().versionButtonEnabled);

  // The version button alternates between the two texts.
  EXPECT_EQ(1, engine_->ShowVersion('N'));
  EXPECT_EQ("Haus", engine_->pane().text);
  EXPECT_EQ("Dictionary entry [house]:", engine_->pane().title);
  EXPECT_EQ((VersionState{EntryVersion::dictionary, EntryVersion::user, true}), engine_->versions());
  EXPECT_EQ(1, engine_->ShowVersion('E'));
  EXPECT_EQ("mein Haus", engine_->pane().text);

  const std::uint32_t first = Row("house").userRecord;
  ASSERT_EQ(1, Save("house", "unser Haus"));
  EXPECT_NE(0u, Row("house").userRecord);
  EXPECT_EQ("unser Haus", Shown("house"));
  // Saving an empty text drops the user's version. The user record number goes back to 0 and the
  // dictionary text is shown again.
  ASSERT_EQ(1, Save("house", ""));
  EXPECT_EQ(EntryState::shipped, Row("house").state);
  EXPECT_EQ(0u, Row("house").userRecord);
  EXPECT_EQ("Haus", Shown("house"));
  EXPECT_NE(0u, first);
  EXPECT_TRUE(user_.notices.empty());
}

TEST_F(UserEntriesTest, AddedKeywordsWithAndWithoutTextAndTheirDeletion) {
  // No answers are scripted, so the recording user says Yes to this question and to the later one
  // about deleting.
  EXPECT_EQ(AddOutcome::added, engine_->AddKeyword("McDonald"));
  EXPECT_TRUE(AskedAndAnswered(MessageId::askAddKeyword, "McDonald"));
  EXPECT_EQ("McDonald", engine_->rows()[0].text);  // listed from the new keyword
  EXPECT_EQ(EntryState::added, engine_->rows()[0].state);
  EXPECT_EQ(1, engine_->rows()[0].capitalCount);
  EXPECT_EQ("McDonald", engine_->pane().text);  // the keyword starts the new entry
  EXPECT_TRUE(engine_->entryChanged());
  // Read from the file, so the new record is on disk before a text has been saved for it.
  const auto offsets = Offsets();
  ASSERT_EQ(5u, offsets.size());  // appended behind the four shipped records
  EXPECT_EQ(EntryState::added, offsets[4].state);
  EXPECT_EQ(0u, offsets[4].userRecord);

  EXPECT_EQ("", Shown("McDonald"));  // no record yet: an empty pane
  EXPECT_EQ(EntryVersion::dictionary, engine_->versions().shownVersion);
  EXPECT_FALSE(engine_->pane().versionButtonEnabled);
  ASSERT_EQ(1, Save("McDonald", "Schnellimbiss"));
  EXPECT_EQ(EntryState::added, Row("McDonald").state);
  EXPECT_EQ("Schnellimbiss", Shown("McDonald"));
  // An added keyword has no dictionary text behind it, so there is no second version to switch to.
  EXPECT_FALSE(engine_->versions().otherVersion);
  // Unlike a shipped entry, an added one stays "added" when its text is emptied; only its user
  // record goes.
  ASSERT_EQ(1, Save("McDonald", ""));
  EXPECT_EQ(EntryState::added, Row("McDonald").state);
  EXPECT_EQ(0u, Row("McDonald").userRecord);

  // Gives the entry a user record again, so that the deletion has one to release.
  ASSERT_EQ(1, Save("McDonald", "again"));
  ASSERT_TRUE(Select("McDonald"));
  EXPECT_EQ(DeleteOutcome::deleted, engine_->DeleteKeyword(*engine_->selectedRow()));
  EXPECT_TRUE(AskedAndAnswered(MessageId::askDeleteKeyword, "McDonald"));
  EXPECT_EQ(std::optional<std::size_t>(0), engine_->selectedRow());  // refilled, row 0 shown
  EXPECT_EQ("mouse", engine_->currentKeyword());                     // the key after the deleted first row
  EXPECT_FALSE(Select("McDonald"));
  // Records are found by their place in the file, so taking one out would shift the numbers of
  // those behind it.
  EXPECT_EQ(5u, Offsets().size());  // the record stays, without a keyword
  EXPECT_EQ(0u, Offsets()[4].userRecord);
  EXPECT_TRUE(user_.notices.empty());
}

TEST_F(UserEntriesTest, OnlyAddedKeywordsCanBeDeletedAndNoneAddedTwice) {
  ASSERT_TRUE(Select("house"));
  EXPECT_EQ(DeleteOutcome::notUserEntry, engine_->DeleteKeyword(*engine_->selectedRow()));
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ("You may only delete entries that were created by the user!", user_.notices[0].text);
  EXPECT_EQ(AddOutcome::alreadyPresent, engine_->AddKeyword("house"));
  EXPECT_EQ("The keyword <house> is already in the database!", user_.notices[1].text);
  EXPECT_TRUE(user_.questions.empty());  // the message comes before any question
  // One scripted No for the next question; once it is used up, the answer is Yes again.
  user_.answers = {false};
  EXPECT_EQ(AddOutcome::declined, engine_->AddKeyword("house boat"));
  EXPECT_FALSE(engine_->KeywordExists("house boat"));
  EXPECT_EQ(4u, Offsets().size());
}

TEST_F(UserEntriesTest, TheLongestTextIsStoredAndOneMoreRefused) {
  std::string longest;
  while (longest.size() < 30999) longest += "ein Haus, " + std::to_string(longest.size()) + "\r\n";
  // The loop adds whole lines and overshoots, so the text is cut to exactly 30999 characters.
  longest.resize(30999);
  ASSERT_EQ(1, Save("house", longest));
  EXPECT_EQ(longest, Shown("house"));  // every byte back, the last ones included
  EXPECT_TRUE(user_.notices.empty());
  // Record numbers start at 1 and the vector at 0. The copy is taken before the refused save, for
  // the comparison at the end.
  const OffsetRecord saved = Offsets()[Row("house").recordNumber - 1];

  // SaveEntry returns 1 for a refused text too; the notice and the unchanged record are what show
  // the refusal.
  ASSERT_EQ(1, Save("house", longest + "x"));
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ((Message{"The entry is too long, please condense it!", 90}), user_.notices[0]);
  EXPECT_EQ(saved, Offsets()[Row("house").recordNumber - 1]);  // the entry keeps its record
}

TEST_F(UserEntriesTest, ATextThatWouldNotExpandAgainIsRefused) {
  // The fixed seed gives the same noise on every run, so both cases keep hitting the codec in the
  // same way.
  std::mt19937 random(3);
  auto noise = [&](std::size_t n) {
    std::string text(n, ' ');
    // Gives values from 32 to 255, so the noise holds no control characters below the blank.
    for (char& c : text) c = static_cast<char>(32 + random() % 224);
    return text;
  };
  // The texts are 30000 and 30999 characters long, within the length that can be saved, so the
  // refusal has to come from compressing them.
  const std::pair<const char*, std::string> cases[] = {
      // The stream is longer than the text: the codec reports that it did not shrink.
      {"no gain", noise(30000)},
      // The stream reaches the codec's 31000-byte capacity before the text ends and closes
      // early, shorter than the text: it would expand to a part of it only.
      {"cut at capacity", noise(29000) + std::string(1999, 'a')},
  };
  for (const auto& [what, text] : cases) {
    // What the codec itself reports for a record of this text.
    std::vector<std::uint8_t> plain(72, ' ');
    // With the 72 blanks in front, the lengths handed to the codec are 30072 and 31071.
    plain.insert(plain.end(), text.begin(), text.end());
    const auto length = static_cast<std::int32_t>(plain.size());
    const std::int32_t compressed = dataset::CompressUserStream(plain.data(), length);
    // what is a plain pointer; without the string_view the comparison would be between addresses,
    // not characters.
    if (std::string_view(what) == "no gain") {
      EXPECT_EQ(length, compressed);
    } else {
      EXPECT_GT(compressed, 0);
      // This result looks like a normal success, so the returned length alone cannot tell that the
      // stream was cut short.
      EXPECT_LT(compressed, length);
    }
    // Cleared for each case, so the single notice expected below belongs to this save.
    user_.notices.clear();
    ASSERT_EQ(1, Save("house", text)) << what;
    ASSERT_EQ(1u, user_.notices.size()) << what;
    EXPECT_EQ("The entry is too long, please condense it!", user_.notices[0].text) << what;
    EXPECT_EQ(EntryState::shipped, Row("house").state) << what;
    EXPECT_EQ("Haus", Shown("house")) << what;
  }
}

TEST_F(UserEntriesTest, DamagedUserRecordsAreReportedNotShown) {
  // The first save creates the user file that the cases below write their damaged records into.
  ASSERT_EQ(1, Save("tree", "Baum"));
  const std::uint32_t record = Row("tree").recordNumber;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string german;
  };
  std::vector<std::uint8_t> header = {'$', '+', '$', 0};
  // A type-3 stream of 15 bytes ("abcabcabcabcabc"): expands fine, but is no header.
  std::vector<std::uint8_t> tooShort = header;
  tooShort.insert(tooShort.end(), {0x63, 0xc8, 0x98, 0x69, 0x80, 0x03, 0x81, 0x30, 0x08, 0x60, 0xe0, 0x7f});
  // Keeps the four header bytes and the first five of the stream's twelve, so the stream breaks
  // off in the middle.
  std::vector<std::uint8_t> cutStream(tooShort.begin(), tooShort.begin() + 4 + 5);
  std::vector<std::uint8_t> tooLong = header;
  // The size includes the four bytes already there, so the record is 32001 bytes long in total.
  tooLong.resize(32001, 0);
  const Case cases[] = {
      {"shorter than its header", tooShort,
       "Die Benutzerdatei hat Schaden erlitten! Reorganisieren Sie die Datenbank."},
      {"a damaged stream", cutStream, "Benutzerdatei ist defekt! Reorganisieren Sie die Datenbank."},
      {"longer than the record buffer", tooLong,
       "Die Benutzerdatei hat Schaden erlitten! Reorganisieren Sie die Datenbank."},
  };
  for (const Case& c : cases) {
    // Write the record through the library and point the entry at it.
    SWTMOLBA("RIDERARERAVA");
    ASSERT_EQ(0, LOCOPNFIL(kUserRecordFile, UserFile().c_str(), kUserFileShared));
    // Reserves a record of the needed size and returns its position, where 0 means that none was
    // given. The bytes are written in the next step.
    const std::uint32_t position = LOCNEWVREC(2, static_cast<std::uint32_t>(c.bytes.size()));
    ASSERT_NE(0u, position) << c.what;
    ASSERT_EQ(0, LOCWRTVREC(2, position, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
    LOCCLSFIL(2, 0);
    auto records = Offsets();
    records[record - 1].userRecord = position;
    auto bytes = ReadImage(OffsetFile());
    const auto image = dataset::EncodeOffsetRecord(records[record - 1]);
    // Replaces just this entry's 28 bytes. The keyword "tree" has record number 3, so its image
    // covers bytes 56 to 83 and its neighbours stay as they were.
    std::copy(image.begin(), image.end(), bytes.begin() + (record - 1) * dataset::kOffsetRecordSize);
    WriteImage(OffsetFile(), bytes);

    // A fresh engine works from the patched file, and German is chosen because the expected texts
    // are in that language.
    Reopen(UiLanguage::german);
    user_.notices.clear();
    // The pane stays empty: the shipped text does not step in for a user record that cannot be
    // read.
    EXPECT_EQ("", Shown("tree")) << c.what;
    ASSERT_EQ(1u, user_.notices.size()) << c.what;
    EXPECT_EQ(c.german, user_.notices[0].text) << c.what;
  }
}

TEST_F(UserEntriesTest, ATextEndingInACarriageReturnShowsASpace) {
  ASSERT_EQ(1, Save("tree", "Baum\r"));
  // The carriage return becomes a blank and is not dropped, so the text keeps its five characters.
  EXPECT_EQ("Baum ", Shown("tree"));
}

TEST_F(UserEntriesTest, TheSavePromptSavesOnYesAndForgetsOnNo) {
  ASSERT_TRUE(Select("tree"));
  engine_->ShowEntry(0);
  engine_->EditPane("Eiche");
  // Answers the first prompt with No. The script is empty after that, so the second prompt gets
  // Yes.
  user_.answers = {false};
  EXPECT_EQ(1, engine_->OfferSave());
  EXPECT_TRUE(AskedAndAnswered(MessageId::offerSave, "tree"));
  EXPECT_EQ("The entry <tree> has been changed! Do you want to save it?", user_.questions.back().text);
  // No also clears the changed mark, so the same edit is not offered a second time.
  EXPECT_FALSE(engine_->entryChanged());
  EXPECT_EQ(EntryState::shipped, Row("tree").state);
  engine_->ShowEntry(0);
  engine_->EditPane("Eiche");
  EXPECT_EQ(1, engine_->OfferSave());
  EXPECT_EQ(EntryState::edited, Row("tree").state);
  EXPECT_EQ(1, engine_->OfferSave());  // nothing changed: no question
  EXPECT_EQ(2u, user_.questions.size());
}

TEST_F(UserEntriesTest, ANewRecordNeverOverlapsWhenTheOffsetFileSizeIsOdd) {
  auto bytes = ReadImage(OffsetFile());
  // Four records of 28 bytes make 112, and the tail brings the file to 117 bytes. A fifth record
  // would start at 112 and run over the tail; the sixth starts at 140.
  bytes.resize(bytes.size() + 5, 0x55);  // a torn tail
  WriteImage(OffsetFile(), bytes);
  Reopen();
  ASSERT_EQ(AddOutcome::added, engine_->AddKeyword("aardvark"));
  // The list starts from the new keyword after an add, so row 0 is the added one.
  const std::uint32_t record = engine_->rows()[0].recordNumber;
  EXPECT_EQ(6u, record);  // 4 records and a part of a fifth: the new one is the sixth
  const auto after = ReadImage(OffsetFile());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), after.begin()));  // nothing overwritten
  EXPECT_EQ(EntryState::added, Offsets()[5].state);
}

TEST_F(UserEntriesTest, AFailedOffsetWriteKeepsTheOldTextAndAddsNoKeyword) {
  ASSERT_EQ(1, Save("house", "first"));
  int saved = 0;
  {
    // In force for this block only, so the checks that follow work with normal writes.
    testing::OffsetWriteFailure failing;
    saved = Save("house", "second");
  }
  EXPECT_EQ(0, saved);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ((Message{"Error on writing to the offset file!", 30}), user_.notices[0]);
  // The old text can be read only if its user record outlives the failed write: it must not be
  // released before the offset record names the new one.
  EXPECT_EQ("first", Shown("house"));

  // Starts with the outcome that would fail the check below, so a call that set nothing could not
  // pass.
  AddOutcome added = AddOutcome::added;
  {
    testing::OffsetWriteFailure failing;
    added = engine_->AddKeyword("aardvark");
  }
  EXPECT_EQ(AddOutcome::failed, added);
  EXPECT_FALSE(Select("aardvark"));  // no key names a record that is not there
  EXPECT_EQ(4u, Offsets().size());

  SWTMOLBA("RIDERARERAVA");
  // The library's own check of the user file shows that the failed save left its structure whole.
  // The report is printed if it finds something.
  ASSERT_EQ(0, LOCOPNFIL(kUserRecordFile, UserFile().c_str(), kUserFileReadOnly));
  char report[512] = {};
  EXPECT_EQ(0, LOCCHKFIL(2, report, sizeof report)) << report;
  LOCCLSFIL(2, 0);
}

// A random sequence of the user's operations against a model of states and texts.
TEST_F(UserEntriesTest, AnySequenceOfOperationsReadsBackAsTheModelSays) {
  struct Expected {
    EntryState state;
    std::string text;  // the text shown
  };
  std::map<std::string, Expected> model = {{"house", {EntryState::shipped, "Haus"}},
                                           {"mouse", {EntryState::shipped, "Maus"}},
                                           {"tree", {EntryState::shipped, "Baum"}},
                                           {"zebra", {EntryState::shipped, "Zebra"}}};
  // Four shipped names and three that exist only after an add, so both kinds of entry meet each
  // operation.
  const std::vector<std::string> names = {"house", "mouse", "tree", "zebra", "ant", "bee", "cat"};
  const std::map<std::string, std::string> shipped = {
      {"house", "Haus"}, {"mouse", "Maus"}, {"tree", "Baum"}, {"zebra", "Zebra"}};
  std::mt19937 random(11);
  for (int step = 0; step < 120; ++step) {
    const std::string& name = names[random() % names.size()];
    const auto it = model.find(name);
    // Two of the four values lead to a save, so about half of the steps are saves and a quarter
    // each are adds and deletes.
    switch (random() % 4) {
      case 0: {  // add
        const AddOutcome outcome = engine_->AddKeyword(name);
        if (it == model.end()) {
          ASSERT_EQ(AddOutcome::added, outcome) << step;
          model[name] = {EntryState::added, ""};
        } else {
          ASSERT_EQ(AddOutcome::alreadyPresent, outcome) << step;
        }
        break;
      }
      case 1:
      case 2: {  // save a text, sometimes an empty one
        if (it == model.end()) break;
        // The step number makes each non-empty text different, so a text left over from an earlier
        // save would show up as wrong.
        const std::string text = random() % 4 == 0 ? "" : name + " text " + std::to_string(step);
        ASSERT_EQ(1, Save(name, text)) << step;
        // An added entry takes any text, even an empty one, and keeps its state. A shipped one
        // becomes edited, or falls back to its dictionary text when the saved text is empty.
        if (it->second.state == EntryState::added) {
          it->second.text = text;
        } else {
          it->second =
              text.empty() ? Expected{EntryState::shipped, shipped.at(name)} : Expected{EntryState::edited, text};
        }
        break;
      }
      case 3: {  // delete
        if (it == model.end()) break;
        ASSERT_TRUE(Select(name));
        const DeleteOutcome outcome = engine_->DeleteKeyword(*engine_->selectedRow());
        if (it->second.state == EntryState::added) {
          ASSERT_EQ(DeleteOutcome::deleted, outcome) << step;
          // The name may come up again later and is then added as a new keyword with an empty
          // text.
          model.erase(it);
        } else {
          ASSERT_EQ(DeleteOutcome::notUserEntry, outcome) << step;
        }
        break;
      }
    }
    // Reopens after steps 9, 19 and so on up to 119, the last step, so the final comparison sees
    // only what reached the files.
    if (step % 10 == 9) Reopen();
  }
  // Refused adds and deletes leave notices as well. Those without a help topic are dropped, so
  // whatever is left is a notice the sequence did not call for.
  user_.notices.erase(std::remove_if(user_.notices.begin(), user_.notices.end(),
                                     [](const Message& m) { return m.helpTopic == kNoHelpTopic; }),
                      user_.notices.end());
  EXPECT_TRUE(user_.notices.empty());  // no damage was ever reported
  for (const auto& [name, expected] : model) {
    EXPECT_EQ(expected.state, Row(name).state) << name;
    EXPECT_EQ(expected.text, Shown(name)) << name;
  }
  // Goes through names rather than the model, so keywords that were deleted or not added are
  // checked to be absent.
  for (const std::string& name : names) EXPECT_EQ(model.count(name) == 1, engine_->KeywordExists(name)) << name;

  // The user record file holds no damage.
  SWTMOLBA("RIDERARERAVA");
  ASSERT_EQ(0, LOCOPNFIL(kUserRecordFile, UserFile().c_str(), kUserFileReadOnly));
  char report[512] = {};
  EXPECT_EQ(0, LOCCHKFIL(2, report, sizeof report)) << report;
  LOCCLSFIL(2, 0);
}

// A commit that fails after a keyword was added or deleted is reported to the user, and the
// list shows the index as the change left it.
TEST_F(UserEntriesTest, AFailedCommitAfterAnAddOrDeleteIsReportedAndListed) {
  struct Case {
    const char* name;
    bool deleting;
    bool withText;
    int commitsBefore;  // commits that pass before the one that fails
  };
  // The counts follow the order of the commits: a delete commits the index first and, when there
  // is a text to release, the offset file after it. An add has one commit before the index's.
  const Case cases[] = {
      {"added, the index's commit fails", false, false, 1},
      {"deleted, the index's commit fails", true, false, 0},
      {"deleted with a text, the offset file's commit fails", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keyword is added, filled and selected before the faults go in, so these commits do not
    // count towards commitsBefore.
    if (c.deleting) {
      ASSERT_EQ(AddOutcome::added, engine_->AddKeyword("bee"));
      if (c.withText) {
        ASSERT_EQ(1, Save("bee", "Biene"));
      }
      ASSERT_TRUE(Select("bee"));
    }
    user_.notices.clear();
    {
      platform::FaultInjectingFileServices faults;
      // The services are replaced by hand and must be put back before faults goes out of scope, or
      // the installed pointer would outlive its object. For that reason the block uses EXPECT: a
      // failing ASSERT would leave the test before the restore.
      platform::FileServices* previous = platform::install_file_services(&faults);
      faults.commit_failure = {c.commitsBefore, 1, platform::kDosWriteFault};
      if (c.deleting) {
        EXPECT_EQ(DeleteOutcome::failed, engine_->DeleteKeyword(*engine_->selectedRow()));
      } else {
        EXPECT_EQ(AddOutcome::failed, engine_->AddKeyword("bee"));
      }
      platform::install_file_services(previous);
    }
    ASSERT_EQ(1u, user_.notices.size());
    // The user gets the offset file's message in all three cases, also when it was the index's
    // commit that failed.
    EXPECT_EQ(MessageText(MessageId::offsetWriteFailed, UiLanguage::english), user_.notices[0]);
    const std::vector<std::string> listed = RowTexts();
    // The outcome is "failed", yet the change itself stands in the list: an added "bee" is there
    // and a deleted one is gone.
    EXPECT_EQ(!c.deleting, std::find(listed.begin(), listed.end(), "bee") != listed.end());
    Reopen();
    // Takes the keyword out if it is still in the index after reopening, so the next case starts
    // without it.
    if (Select("bee")) {
      ASSERT_EQ(DeleteOutcome::deleted, engine_->DeleteKeyword(*engine_->selectedRow()));
    }
  }
}

}  // namespace
}  // namespace parlino::engine
