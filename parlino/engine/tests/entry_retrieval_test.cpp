/*
 * Follows a selected keyword to the text in the entry pane: its row names a record in the offset
 * file, the record gives a block in the entry text file and the place of the text inside it, and
 * the block is expanded and cached. Many tests rewrite one of the two files under an open engine,
 * select a keyword, show its entry and compare the pane and the notices. Select comes before
 * ShowEntry, which works on the selected row. Targeted damage is expected to give an empty pane
 * and a message, while the random test accepts any part of a stored block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/engine_fixture.h"

namespace parlino::engine {
namespace {

using testing::EngineTest;
using testing::ReadImage;
using testing::WriteImage;

// What a frame that cannot be read or measured shows.
const Message kFrameUnreadable{
    "Fataler Fehler(OFFSETDATEI)! Das Programm mu\xDF erneut von der Diskette installiert werden.", 30};

class EntryRetrievalTest : public EngineTest {
 protected:
  // Six entries at two per block make three blocks in key order, which ignores case: house with
  // household, mouse with the row of q, USA with zebra. The load counts expected in the tests
  // follow from this. The text of mouse is built with an explicit length of 10, since a plain
  // literal would end at its NUL.
  void SetUp() override {
    Open({{"house", "Haus\r\nGeb\xE4ude"},
          {"household", "Haushalt"},
          {"mouse", std::string("Maus\0Ratte", 10)},
          {"USA", "Vereinigte Staaten"},
          {"zebra", "Zebra"},
          {std::string(45, 'q'), "long"}},
         2);
  }
  std::string EntryTextFile() const { return Path(FileNamesOf(Direction::englishGerman).entryTextFile); }
  std::string OffsetFile() const { return Path(FileNamesOf(Direction::englishGerman).offsetFile); }
  // Also leaves the keyword selected, and some callers show the entry without another Select.
  // Record numbers start at 1 while the vector from Offsets() starts at 0, hence the record - 1 in
  // the tests.
  std::uint32_t RecordOf(const std::string& keyword) {
    EXPECT_TRUE(Select(keyword)) << keyword;
    return engine_->rows()[*engine_->selectedRow()].recordNumber;
  }
};

TEST_F(EntryRetrievalTest, ShowsTheShippedTextWithItsTitleAndVersionState) {
  ASSERT_TRUE(Select("house"));
  EXPECT_EQ(0, engine_->ShowEntry(0));
  EXPECT_EQ("Haus\r\nGeb\xE4ude", engine_->pane().text);
  EXPECT_EQ("Dictionary entry [house]:", engine_->pane().title);
  EXPECT_EQ((VersionState{EntryVersion::dictionary, EntryVersion::user, false}), engine_->versions());
  EXPECT_FALSE(engine_->pane().versionButtonEnabled);
  EXPECT_TRUE(engine_->pane().editable);
  ASSERT_TRUE(Select("USA"));
  engine_->ShowEntry(0);
  EXPECT_EQ("Dictionary entry [USA]:", engine_->pane().title);
  EXPECT_EQ("Vereinigte Staaten", engine_->pane().text);
  EXPECT_TRUE(user_.notices.empty());
}

TEST_F(EntryRetrievalTest, TheGermanTitleAndATextEndingAtANul) {
  Reopen(UiLanguage::german);
  ASSERT_TRUE(Select("mouse"));
  engine_->ShowEntry(0);
  // The ten stored bytes are Maus, a NUL and Ratte; nothing from the NUL onwards is shown.
  EXPECT_EQ("Maus", engine_->pane().text);
  EXPECT_EQ("W\xF6rterbucheintrag [mouse]:", engine_->pane().title);
}

TEST_F(EntryRetrievalTest, KeywordsOfOneBlockReadTheEntryTextFileOnce) {
  ASSERT_TRUE(Select("house"));
  engine_->ShowEntry(0);
  ASSERT_TRUE(Select("household"));  // same block of two
  engine_->ShowEntry(0);
  EXPECT_EQ("Haushalt", engine_->pane().text);
  // One load served both keywords. The block of zebra is a different one and brings the count to
  // 2.
  EXPECT_EQ(1u, engine_->blockLoads());
  ASSERT_TRUE(Select("zebra"));
  engine_->ShowEntry(0);
  EXPECT_EQ(2u, engine_->blockLoads());
}

TEST_F(EntryRetrievalTest, ALongRowIsLookedUpByItsFirstFortyCharacters) {
  ASSERT_TRUE(Select(std::string(45, 'q')));
  engine_->ShowEntry(0);
  // The keyword was stored with 45 characters, but the lookup uses 40, and that shortened key must
  // still reach the record.
  EXPECT_EQ(std::string(40, 'q'), engine_->currentKeyword());
  EXPECT_EQ("long", engine_->pane().text);
}

TEST_F(EntryRetrievalTest, ExplicitLookupsAreCountedAndOthersWriteNothing) {
  const std::uint32_t record = RecordOf("house");
  const auto before = ReadImage(OffsetFile());
  engine_->ShowEntry(0);
  // The argument decides: ShowEntry(0) leaves the offset file byte for byte as it was, while each
  // ShowEntry(1) counts as a lookup.
  EXPECT_EQ(before, ReadImage(OffsetFile()));
  OffsetRecord expected = Offsets()[record - 1];
  engine_->ShowEntry(1);
  engine_->ShowEntry(1);
  const OffsetRecord counted = Offsets()[record - 1];
  // The time of the lookup cannot be predicted, so it is checked against a lower bound only and
  // then copied into the expected record.
  EXPECT_GT(counted.lastLookup, 1700000000u);
  expected.lookupCount = 2;
  expected.lastLookup = counted.lastLookup;
  EXPECT_EQ(expected, counted);  // nothing else of the record changes
  // An unchanged size shows that the record was rewritten in place, not appended.
  EXPECT_EQ(before.size(), ReadImage(OffsetFile()).size());
}

// A block begins with its length written as six characters. Zero, a negative number and 31001 are
// refused, whereas leading zeros or a leading tab still make a valid number.
TEST_F(EntryRetrievalTest, BadBlockLengthsGiveTheFatalMessageAndAnEmptyEntry) {
  struct Case {
    std::string field;
    bool loads;
  };
  const std::uint32_t record = RecordOf("house");
  const std::uint32_t block = Offsets()[record - 1].block;
  const auto original = ReadImage(EntryTextFile());
  // The true length is taken from the file, so that the accepted cases spell the same value
  // differently. A length of 57 would become 000057, or a tab, three spaces and 57, six bytes
  // either way.
  const std::string length =
      std::to_string(dataset::ParseBlockLength(std::span<const std::uint8_t, 6>(original.data() + block, 6)));
  const Case cases[] = {
      {"     0", false},
      {" 31001", false},
      {"    -5", false},
      {std::string(6 - length.size(), '0') + length, true},         // leading zeros
      {"\t" + std::string(5 - length.size(), ' ') + length, true},  // a leading tab
  };
  for (const Case& c : cases) {
    auto bytes = original;
    std::copy(c.field.begin(), c.field.end(), bytes.begin() + block);
    WriteImage(EntryTextFile(), bytes);
    user_.notices.clear();
    // Without this, a block cached by an earlier case could be shown and the changed length would
    // never be read.
    engine_->ForgetCachedBlock();
    ASSERT_TRUE(Select("house"));
    engine_->ShowEntry(0);
    if (c.loads) {
      EXPECT_EQ("Haus\r\nGeb\xE4ude", engine_->pane().text) << c.field;
      EXPECT_TRUE(user_.notices.empty()) << c.field;
    } else {
      EXPECT_EQ("", engine_->pane().text) << c.field;
      ASSERT_EQ(1u, user_.notices.size()) << c.field;
      EXPECT_EQ(kFrameUnreadable, user_.notices[0]);
    }
  }
}

TEST_F(EntryRetrievalTest, AFailedLoadShowsNoOtherTextAndALaterLookupRetries) {
  ASSERT_TRUE(Select("zebra"));
  engine_->ShowEntry(0);  // the zebra block is cached
  const auto original = ReadImage(EntryTextFile());
  // RecordOf moves the selection to house but shows nothing, so the block of zebra stays cached.
  const std::uint32_t block = Offsets()[RecordOf("house") - 1].block;
  auto damaged = original;
  // The six length characters stay intact and only the six bytes behind them are damaged, so the
  // block can be read and fails when it is expanded.
  for (std::size_t i = block + 6; i < block + 12; ++i) damaged[i] = 0xFF;  // mode 7: not a stream
  WriteImage(EntryTextFile(), damaged);
  ASSERT_TRUE(Select("house"));
  engine_->ShowEntry(0);
  EXPECT_EQ("", engine_->pane().text);  // never zebra's text under house's title
  ASSERT_FALSE(user_.notices.empty());
  EXPECT_EQ((Message{"Please reorganize your database!", 30}), user_.notices[0]);
  ASSERT_TRUE(Select("zebra"));  // the failed expansion overwrote zebra's cached block
  engine_->ShowEntry(0);
  EXPECT_EQ("Zebra", engine_->pane().text);

  WriteImage(EntryTextFile(), original);
  // With the file restored, the same keyword must work again: a failed load may not be remembered
  // as the content of the block.
  ASSERT_TRUE(Select("house"));
  engine_->ShowEntry(0);
  EXPECT_EQ("Haus\r\nGeb\xE4ude", engine_->pane().text);
}

TEST_F(EntryRetrievalTest, ARecordPointingPastItsBlockIsReportedNotRead) {
  const std::uint32_t record = RecordOf("house");
  auto records = Offsets();
  // The block of house expands to 85 bytes: 13 for house, 8 for household and 64 of padding. A DIM
  // of 31000 reaches far past that end.
  records[record - 1].dim = 31000;
  auto bytes = ReadImage(OffsetFile());
  const auto image = dataset::EncodeOffsetRecord(records[record - 1]);
  // Record n starts at (n - 1) * kOffsetRecordSize, so only the bytes of this record are replaced.
  std::copy(image.begin(), image.end(), bytes.begin() + (record - 1) * dataset::kOffsetRecordSize);
  WriteImage(OffsetFile(), bytes);
  ASSERT_TRUE(Select("house"));
  engine_->ShowEntry(0);
  EXPECT_EQ("", engine_->pane().text);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ("Read error in the data file! Reorganize your database.", user_.notices[0].text);
}

TEST_F(EntryRetrievalTest, ARecordCutShortByTheFileEndIsAReadError) {
  const std::uint32_t record = RecordOf("zebra");
  auto bytes = ReadImage(OffsetFile());
  // Keeps the first ten bytes of the record of zebra, too few for a whole one, and drops
  // everything after them.
  bytes.resize((record - 1) * dataset::kOffsetRecordSize + 10);
  WriteImage(OffsetFile(), bytes);
  ASSERT_TRUE(Select("zebra"));
  // The return value is 0 just as after a good lookup, so it does not tell a caller about the read
  // error; the notice does.
  EXPECT_EQ(0, engine_->ShowEntry(0));
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ((Message{"Read error in the data file! Reorganize your database.", 999}), user_.notices[0]);
  EXPECT_EQ(EntryState{}, engine_->rows()[*engine_->selectedRow()].state);  // the row reads as a zero record
}

// Opens and reads of the file the engine names by `path` (its DOS-style data-set path);
// a read of it fails while armed.
class EntryTextFileCalls final : public platform::InstalledForwardingFileServices {
 public:
  explicit EntryTextFileCalls(std::string path) : path_(std::move(path)) {}
  int open(std::string_view path, platform::Access access, platform::Share share,
           platform::FileHandle& handle) override {
    const int error = ForwardingFileServices::open(path, access, share, handle);
    // The engine passes a longer path than the bare file name the test supplies, so only the end
    // is compared. Failed opens are not counted.
    if (error == 0 && path.ends_with(path_)) {
      ++opens;
      handle_ = handle;
    }
    return error;
  }
  int close(platform::FileHandle handle) override {
    // Forgotten before the close is passed on, so that another file later given the same handle
    // number is not taken for this one.
    if (handle == handle_) handle_ = platform::kNoFile;
    return ForwardingFileServices::close(handle);
  }
  platform::IoResult read_at(platform::FileHandle handle, std::uint32_t position, void* buffer,
                             std::size_t length) override {
    // The flag is cleared at once, so exactly one read fails, with nothing transferred, and a
    // retry reaches the real file.
    if (handle == handle_ && failNextRead) {
      failNextRead = false;
      return platform::IoResult{platform::kDosReadFault, 0, platform::IoStage::transfer};
    }
    return ForwardingFileServices::read_at(handle, position, buffer, length);
  }
  bool open() const { return handle_ != platform::kNoFile; }

  int opens = 0;
  bool failNextRead = false;

 private:
  std::string path_;
  platform::FileHandle handle_ = platform::kNoFile;
};

TEST_F(EntryRetrievalTest, TheEntryTextFileIsOpenedOnceWhileTheDataSetIsOpen) {
  // Created after SetUp has opened the data set, so the single open counted below shows that the
  // first block load opens the file, not the opening of the set.
  EntryTextFileCalls calls(std::string(FileNamesOf(Direction::englishGerman).entryTextFile));
  // Blocks of two in key order: house and household, mouse and q..., USA and zebra.
  const std::pair<const char*, const char*> entries[] = {
      {"house", "Haus\r\nGeb\xE4ude"}, {"zebra", "Zebra"}, {"mouse", "Maus"}, {"household", "Haushalt"}};
  for (const auto& [keyword, text] : entries) {
    ASSERT_TRUE(Select(keyword));
    engine_->ShowEntry(0);
    EXPECT_EQ(text, engine_->pane().text) << keyword;
  }
  // Each keyword lies in a different block from the one before, and an earlier block is not kept,
  // so household loads the first block a second time: four loads, still one open.
  EXPECT_EQ(4u, engine_->blockLoads());
  EXPECT_EQ(1, calls.opens);

  // A failed read is reported as before and closes the file; the next load opens it anew.
  calls.failNextRead = true;
  // The cached block is now that of household, so zebra needs a read, and that read fails.
  ASSERT_TRUE(Select("zebra"));
  engine_->ShowEntry(0);
  EXPECT_EQ("", engine_->pane().text);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ(kFrameUnreadable, user_.notices[0]);
  EXPECT_FALSE(calls.open());
  engine_->ShowEntry(0);
  EXPECT_EQ("Zebra", engine_->pane().text);
  EXPECT_EQ(2, calls.opens);

  EXPECT_EQ(0, engine_->CloseDictionarySet());
  EXPECT_FALSE(calls.open());
}

TEST_F(EntryRetrievalTest, AMissingEntryTextFileNamesTheSystemError) {
  // No block has been loaded yet, so ShowEntry is the first to open the file. The error number, 2
  // for a file not found, stands in the message where a frame that cannot be read has OFFSETDATEI.
  std::filesystem::remove(EntryTextFile());
  ASSERT_TRUE(Select("house"));
  engine_->ShowEntry(0);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ("Fataler Fehler(2)! Das Programm mu\xDF erneut von der Diskette installiert werden.",
            user_.notices[0].text);
}

// Whatever the offset file holds, the list and the entries read only inside their buffers
// and files, and an entry's text is either one of the texts stored or empty.
TEST_F(EntryRetrievalTest, ADamagedOffsetFileNeverLeadsOutOfBounds) {
  const auto original = ReadImage(OffsetFile());
  // The expanded blocks (texts packed two to a block in key order, then the padding).
  const std::string padding(64, ' ');
  // The second block is given its length of 14, ten bytes for mouse and four for long, because it
  // contains a NUL.
  const std::string blocks[] = {"Haus\r\nGeb\xE4udeHaushalt" + padding, std::string("Maus\0Rattelong", 14) + padding,
                                "Vereinigte StaatenZebra" + padding};
  // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  std::mt19937 random(17);
  for (int round = 0; round < 60; ++round) {
    auto bytes = original;
    for (int n = 0; n < 6; ++n) {
      const std::size_t at = random() % bytes.size();
      // About a third of the changed bytes become 0xFF, which tends to produce extreme field
      // values more often than plain random bytes would.
      bytes[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
    }
    WriteImage(OffsetFile(), bytes);
    engine_->ForgetCachedBlock();
    // Fills the list anew so that its rows are built from the damaged records.
    engine_->FillListForward("", FillMode::typed);
    for (std::size_t row = 0; row < engine_->rowCount(); ++row) {
      engine_->SelectRow(row);
      engine_->ShowEntry(0);
      const std::string& text = engine_->pane().text;
      // A REC and DIM that still lie inside a block give a part of that block.
      const bool partOfABlock = std::any_of(std::begin(blocks), std::end(blocks), [&](const std::string& block) {
        // An empty text passes too, because find returns 0 for it in any block.
        return block.find(text) != std::string::npos;
      });
      EXPECT_TRUE(partOfABlock) << round << ": " << text;
    }
  }
}

TEST_F(EntryRetrievalTest, DebugModeWritesTheEntrysPlaceIntoTheCaption) {
  settings::WriteSetting(settings::kSettingsSection, settings::kKeyDebug, "1");
  // The engine is already running, so it has to be told to read the changed setting.
  engine_->ReadDebugFlag();
  const std::uint32_t record = RecordOf("household");
  const OffsetRecord r = Offsets()[record - 1];
  engine_->ShowEntry(0);
  // DIM is the length of the text: Haushalt has 8 characters.
  EXPECT_EQ(" DIM: 8 REC: " + std::to_string(r.rec) + " BLOCK: " + std::to_string(r.block), engine_->caption());
}

// Texts whose frames are several times longer than the compiler's usual ones, one block each,
// the last frame ending at the end of the file.
class LongFrameTest : public EngineTest {
 protected:
  // Random letters compress poorly, which keeps the frames of the 12000 and 20000 character texts
  // long. The short text of 40 between them gives a small frame next to two large ones.
  void SetUp() override {
    std::mt19937 random(3);
    for (const std::size_t length : {12000, 40, 20000}) {
      std::string text;
      while (text.size() < length) text += static_cast<char>('a' + random() % 26);
      texts_.push_back(text);
    }
    Open({{"alpha", texts_[0]}, {"beta", texts_[1]}, {"gamma", texts_[2]}}, 1);
  }
  std::string EntryTextFile() const { return Path(FileNamesOf(Direction::englishGerman).entryTextFile); }
  std::vector<std::string> texts_;
};

TEST_F(LongFrameTest, AreReadWholeWhereverTheyStand) {
  const auto records = Offsets();
  // The length of a frame is measured as the distance to the next block, and for the last one as
  // the distance to the end of the file.
  ASSERT_GT(records[1].block - records[0].block, 8000u);  // the frames are long indeed
  ASSERT_GT(ReadImage(EntryTextFile()).size() - records[2].block, 8000u);
  // Read in the order last, first, middle, so no load can rely on the file position left by the
  // one before.
  for (const auto& [keyword, text] : {std::pair{"gamma", texts_[2]}, {"alpha", texts_[0]}, {"beta", texts_[1]}}) {
    ASSERT_TRUE(Select(keyword));
    engine_->ShowEntry(0);
    EXPECT_EQ(text, engine_->pane().text) << keyword;
  }
  EXPECT_TRUE(user_.notices.empty());
}

TEST_F(LongFrameTest, AFrameCutShortByTheFileEndIsReportedNotExpanded) {
  auto bytes = ReadImage(EntryTextFile());
  // One missing byte is enough: the length field of gamma still promises the whole frame, but the
  // file ends before it.
  bytes.resize(bytes.size() - 1);
  WriteImage(EntryTextFile(), bytes);
  ASSERT_TRUE(Select("gamma"));
  engine_->ShowEntry(0);
  EXPECT_EQ("", engine_->pane().text);
  ASSERT_EQ(1u, user_.notices.size());
  EXPECT_EQ(kFrameUnreadable, user_.notices[0]);
  // The frame of alpha is untouched, so the failure must stay confined to gamma.
  ASSERT_TRUE(Select("alpha"));
  engine_->ShowEntry(0);
  EXPECT_EQ(texts_[0], engine_->pane().text);
}

}  // namespace
}  // namespace parlino::engine
