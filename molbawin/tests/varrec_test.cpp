// Variable-length record files through the C ABI, checked against the bytes on disk: the
// first record of a new file, reuse of returned room, splitting off the rest of a large
// block, merging with the following free block only, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::block_at;
using varrec_test::get32;
using varrec_test::Instance;
using varrec_test::read_file;
using varrec_test::TempDir;

constexpr std::int16_t kData = 2;
constexpr std::uint32_t kFirstBlock = 543;  // after the 512-byte header area and the 31-byte anchor

class VarrecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(instance_.init_result(), 0);
    // As the add-in creates its user-text file: minimum record length 30, extension 1024.
    ASSERT_EQ(LOCCREDAT(kData, path_.c_str(), 30, 1024, 6), 0);
  }
  void TearDown() override { LOCCLSFIL(kData, 0); }

  std::vector<std::uint8_t> bytes() const { return read_file(path_); }
  // Header field at 8: the position of the last byte in use, counted from 0. A new file has 542
  // there, so the first block starts at 543.
  std::uint32_t numrec() const { return get32(bytes(), 8); }
  // Header field at 24: how many blocks the free-space index lists. Read from disk, like numrec,
  // so it shows what a call has written and not a cached value.
  std::uint32_t free_keys() const { return get32(bytes(), 24); }

  // Room for a record of `length` bytes, written with a recognisable content.
  std::uint32_t add_record(std::uint32_t length, char fill = 'r') {
    // EXPECT and not ASSERT, as a fatal assertion cannot return a value; a failed call goes on
    // with position 0.
    const std::uint32_t at = LOCNEWVREC(kData, length);
    EXPECT_NE(at, 0u) << "error " << ERRMOLBA();
    const std::string content(length, fill);
    EXPECT_EQ(LOCWRTVREC(kData, at, content.data(), length), 0);
    return at;
  }
  // For records of up to 1024 bytes: the string is built from length bytes of this buffer. A
  // length of 0 gives an empty string.
  std::string read_record(std::uint32_t at) {
    std::array<char, 1024> buffer{};
    const std::uint32_t length = LOCGTVLEN(kData, at);
    EXPECT_EQ(LOCRDVREC(kData, at, buffer.data(), buffer.size()), 0);
    return std::string(buffer.data(), length);
  }
  void expect_file_passes_check() {
    std::array<char, 2048> report{};
    EXPECT_EQ(LOCCHKFIL(kData, report.data(), report.size()), 0) << report.data();
  }

  TempDir dir_;
  Instance instance_{"VARREC", 12, 5, 12};
  std::string path_ = dir_.file("user.dic");
};

TEST_F(VarrecTest, FirstRecordOfANewFileTakesFortyBytesAtTheEnd) {
  const std::uint32_t serial_before = get32(bytes(), 20);
  ASSERT_EQ(numrec(), kFirstBlock - 1);
  const std::uint32_t at = LOCNEWVREC(kData, 30);
  ASSERT_EQ(at, kFirstBlock);
  // 30 bytes and the 10-byte header: the block covers 543 to 582, and 582 is the new last
  // position.
  EXPECT_EQ(numrec(), kFirstBlock + 40 - 1);
  // Handing out room counts the serial number at header offset 20 up by one, even before the
  // record is written.
  EXPECT_EQ(get32(bytes(), 20), serial_before + 1);
  const auto block = block_at(bytes(), at);
  EXPECT_EQ(block.mark, varrec_test::kActiveMark);
  EXPECT_EQ(block.total, 40u);
  EXPECT_EQ(block.used, 0u);
  // Room not yet written has no length, and that is not an error.
  EXPECT_EQ(LOCGTVLEN(kData, at), 0u);
  EXPECT_EQ(ERRMOLBA(), 0);

  const std::string content = "thirty bytes of user entry txt";
  ASSERT_EQ(LOCWRTVREC(kData, at, content.data(), 30), 0);
  EXPECT_EQ(LOCGTVLEN(kData, at), 30u);
  EXPECT_EQ(read_record(at), content);
  const auto written = bytes();
  EXPECT_EQ(std::string(written.begin() + at + 10, written.begin() + at + 40), content);
  expect_file_passes_check();
}

TEST_F(VarrecTest, ReturnedRoomIsHandedOutAgainWithItsOldLength) {
  const std::uint32_t first = add_record(60);
  ASSERT_EQ(LOCRETVREC(kData, first), 0);
  EXPECT_EQ(block_at(bytes(), first).mark, varrec_test::kFreeMark);
  EXPECT_EQ(free_keys(), 1u);
  const std::uint32_t end_before = numrec();

  // 40 bytes need 50 of the 70 in the returned block, so no room is added at the end. The block
  // leaves the free-space index at once, though its header changes only when it is written.
  EXPECT_EQ(LOCNEWVREC(kData, 40), first);
  EXPECT_EQ(free_keys(), 0u);
  EXPECT_EQ(numrec(), end_before);
  // Until it is written the room keeps its free mark and total length, listed nowhere.
  EXPECT_EQ(block_at(bytes(), first).mark, varrec_test::kFreeMark);
  EXPECT_EQ(block_at(bytes(), first).total, 70u);
  expect_file_passes_check();

  ASSERT_EQ(LOCWRTVREC(kData, first, std::string(40, 'x').data(), 40), 0);
  EXPECT_EQ(block_at(bytes(), first).total, 70u);  // the rest of 20 bytes is too small to split off
  EXPECT_EQ(block_at(bytes(), first).used, 40u);
  EXPECT_EQ(read_record(first), std::string(40, 'x'));
  expect_file_passes_check();
}

struct SplitCase {
  std::uint32_t block_total;
  std::uint32_t record;
  std::uint32_t expected_total;  // of the written block
  std::uint32_t expected_rest;   // split off and listed, 0 = none
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.record << " bytes into a block of " << c.block_total; }

class VarrecSplitTest : public VarrecTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(VarrecSplitTest, WritingIntoALargerBlockSplitsOffTheRestOnlyWhenItIsWorthIt) {
  const SplitCase c = GetParam();
  // add_record adds the header, so the block gets exactly block_total bytes. It is returned and
  // asked for again, which is how a record comes to be smaller than its block.
  const std::uint32_t at = add_record(c.block_total - 10);
  add_record(20);  // keeps the freed block from being the last one
  ASSERT_EQ(LOCRETVREC(kData, at), 0);
  ASSERT_EQ(LOCNEWVREC(kData, c.record), at);
  ASSERT_EQ(LOCWRTVREC(kData, at, std::string(c.record, 'w').data(), c.record), 0);

  const auto image = bytes();
  EXPECT_EQ(block_at(image, at).total, c.expected_total);
  EXPECT_EQ(block_at(image, at).used, c.record);
  if (c.expected_rest != 0) {
    // The rest begins right behind the shortened block. With 30 bytes in 200, the block keeps 40
    // and the rest of 160 lies at at + 40.
    const auto rest = block_at(image, at + c.expected_total);
    EXPECT_EQ(rest.mark, varrec_test::kFreeMark);
    EXPECT_EQ(rest.total, c.expected_rest);
    EXPECT_EQ(rest.used, 0u);
    EXPECT_EQ(free_keys(), 1u);
    // A request for expected_rest - 10 bytes fits the rest exactly, which proves that it is listed
    // with its true size and position.
    EXPECT_EQ(LOCNEWVREC(kData, c.expected_rest - 10), at + c.expected_total);
  } else {
    EXPECT_EQ(free_keys(), 0u);
  }
  EXPECT_EQ(read_record(at), std::string(c.record, 'w'));
  expect_file_passes_check();
}

INSTANTIATE_TEST_SUITE_P(RestAboveMinimumAndSixtyFour, VarrecSplitTest,
                         ::testing::Values(SplitCase{200, 30, 40, 160},  // rest 160
                                           SplitCase{100, 30, 100, 0},   // rest 60: not above 64
                                           SplitCase{104, 30, 104, 0},   // rest 64: not above 64
                                           SplitCase{105, 30, 40, 65},   // rest 65
                                           SplitCase{300, 200, 210, 90}));

TEST_F(VarrecTest, ReturningMergesTheFollowingFreeBlockButNeverThePrecedingOne) {
  const std::uint32_t a = add_record(30);
  const std::uint32_t b = add_record(30);
  const std::uint32_t c = add_record(30);
  const std::uint32_t d = add_record(30);
  // Merging is tested on touching blocks: a at 543, b at 583, c at 623, d at 663.
  ASSERT_EQ(b, a + 40);
  ASSERT_EQ(c, b + 40);

  // When a goes back, b is still active; when b goes back, the call looks at c and not back at a.
  // So two free blocks of 40 stay side by side.
  ASSERT_EQ(LOCRETVREC(kData, a), 0);  // a is free before b
  ASSERT_EQ(LOCRETVREC(kData, b), 0);  // b is followed by active c: no merge either way
  EXPECT_EQ(block_at(bytes(), a).total, 40u);
  EXPECT_EQ(block_at(bytes(), b).total, 40u);
  EXPECT_EQ(free_keys(), 2u);
  expect_file_passes_check();

  ASSERT_EQ(LOCRETVREC(kData, c), 0);  // c is followed by active d
  ASSERT_EQ(free_keys(), 3u);
  // a, b and c are all free with a total of 40, just what 30 bytes need, so position decides.
  ASSERT_EQ(LOCNEWVREC(kData, 30), a);  // smallest block nearest the start
  ASSERT_EQ(LOCWRTVREC(kData, a, std::string(30, 'a').data(), 30), 0);
  // Now b is free and listed when a goes back: 40 + 40 = 80, and b's key is gone, which leaves the
  // merged a and c.
  ASSERT_EQ(LOCRETVREC(kData, a), 0);  // a merges with free b; c stays on its own
  EXPECT_EQ(block_at(bytes(), a).total, 80u);
  EXPECT_EQ(block_at(bytes(), c).total, 40u);
  EXPECT_EQ(free_keys(), 2u);
  EXPECT_EQ(LOCNEWVREC(kData, 70), a);
  EXPECT_EQ(read_record(d), std::string(30, 'r'));
  ASSERT_EQ(LOCWRTVREC(kData, a, std::string(70, 'm').data(), 70), 0);
  expect_file_passes_check();
}

// A stale position of the merged block finds no block: writing there would put a record
// inside the larger free block, which could be handed out over it.
TEST_F(VarrecTest, AMergedBlockLeavesNoHeaderInsideTheLargerOne) {
  const std::uint32_t a = add_record(30);
  const std::uint32_t b = add_record(30);
  add_record(30);
  ASSERT_EQ(LOCRETVREC(kData, b), 0);
  ASSERT_EQ(LOCRETVREC(kData, a), 0);
  ASSERT_EQ(block_at(bytes(), a).total, 80u);
  const auto image = bytes();
  // The merge overwrites b's ten header bytes with 0xFF. The mark then reads 0xFFFF, which is
  // neither active nor free, so the stale position is refused.
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + b, image.begin() + b + 10), std::vector<std::uint8_t>(10, 0xFF));
  EXPECT_EQ(LOCWRTVREC(kData, b, "x", 1), 123);
  EXPECT_EQ(LOCRETVREC(kData, b), 123);
  // This call returns a length and not an error number, so the refusal shows as 0 with the reason
  // in ERRMOLBA.
  EXPECT_EQ(LOCGTVLEN(kData, b), 0u);
  EXPECT_EQ(ERRMOLBA(), 158);
  EXPECT_EQ(bytes(), image);
  expect_file_passes_check();
}

TEST_F(VarrecTest, RoomHandedOutButNotYetWrittenIsNeverMergedAway) {
  const std::uint32_t a = add_record(30);
  const std::uint32_t b = add_record(30);
  add_record(30);
  ASSERT_EQ(LOCRETVREC(kData, b), 0);
  ASSERT_EQ(LOCNEWVREC(kData, 30), b);  // b: still marked free, listed nowhere, ours
  ASSERT_EQ(LOCRETVREC(kData, a), 0);
  // b still bears the free mark on disk, so the mark alone would invite a merge that puts b's room
  // inside a. It is missing from the free-space index, and a keeps its 40 bytes.
  EXPECT_EQ(block_at(bytes(), a).total, 40u);
  expect_file_passes_check();
  ASSERT_EQ(LOCWRTVREC(kData, b, std::string(30, 'b').data(), 30), 0);
  EXPECT_EQ(LOCLOKREC(kData, 0, b), 0);
  EXPECT_EQ(read_record(b), std::string(30, 'b'));
  expect_file_passes_check();
}

TEST_F(VarrecTest, ReturningAFreeBlockAgainIsRefusedAndListsItOnce) {
  const std::uint32_t at = add_record(50);
  add_record(50);
  ASSERT_EQ(LOCRETVREC(kData, at), 0);
  // A second entry in the index would hand the same 60 bytes to two records; the count of 1 and
  // the two requests below show there is none.
  EXPECT_EQ(LOCRETVREC(kData, at), 32);
  EXPECT_EQ(ERRMOLBA(), 32);
  EXPECT_EQ(free_keys(), 1u);
  const std::uint32_t first = LOCNEWVREC(kData, 50);
  EXPECT_EQ(first, at);
  ASSERT_EQ(LOCWRTVREC(kData, first, std::string(50, 'n').data(), 50), 0);
  EXPECT_NE(LOCNEWVREC(kData, 50), at);  // never handed out twice
  expect_file_passes_check();
}

TEST_F(VarrecTest, RefusalsLeaveTheFileAsItWas) {
  const std::uint32_t at = add_record(40);
  const std::uint32_t freed = add_record(40, 'f');
  add_record(40);
  ASSERT_EQ(LOCRETVREC(kData, freed), 0);
  // Taken after the set-up and before the first refused call; the whole image is compared, so even
  // a changed header field would show.
  const auto before = bytes();
  std::array<char, 512> buffer{};
  const std::string long_record(100, 'L');

  struct Refusal {
    const char* what;
    std::int16_t result;
    std::int16_t expected;
  };
  // The calls run here, in order, while the array is filled; the loop only compares. The record at
  // at has 40 bytes, so writing 41 gives 148 and a 39-byte buffer gives 153.
  const Refusal refusals[] = {
      {"record longer than its block", LOCWRTVREC(kData, at, long_record.data(), 41), 148},
      {"write at position 0", LOCWRTVREC(kData, 0, long_record.data(), 10), 159},
      {"write from a null record", LOCWRTVREC(kData, at, nullptr, 10), 33},
      {"write over the resource anchor", LOCWRTVREC(kData, 512, long_record.data(), 10), 123},
      {"read into a buffer one byte short", LOCRDVREC(kData, at, buffer.data(), 39), 153},
      {"read of a returned block", LOCRDVREC(kData, freed, buffer.data(), buffer.size()), 160},
      {"read at position 0", LOCRDVREC(kData, 0, buffer.data(), buffer.size()), 29},
      {"read into a null buffer", LOCRDVREC(kData, at, nullptr, 10), 33},
      {"read of the resource anchor", LOCRDVREC(kData, 512, buffer.data(), buffer.size()), 158},
      {"read inside a record", LOCRDVREC(kData, at + 3, buffer.data(), buffer.size()), 123},
      {"return of the resource anchor", LOCRETVREC(kData, 512), 32},
      {"return at position 0", LOCRETVREC(kData, 0), 159},
      {"file number out of range", LOCRETVREC(9, at), 22},
      {"file number not open", LOCRDVREC(3, at, buffer.data(), buffer.size()), 26},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(r.result, r.expected) << r.what;
  EXPECT_EQ(bytes(), before);

  // With the header added this length wraps to 9 in 32 bits, so a plain sum would look like a tiny
  // request.
  EXPECT_EQ(LOCNEWVREC(kData, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(ERRMOLBA(), 140);
  EXPECT_EQ(LOCGTVLEN(kData, 0), 0u);
  EXPECT_EQ(ERRMOLBA(), 29);
  EXPECT_EQ(LOCGTVLEN(kData, freed), 0u);
  EXPECT_EQ(ERRMOLBA(), 158);
  EXPECT_EQ(read_record(at), std::string(40, 'r'));
  expect_file_passes_check();
}

TEST_F(VarrecTest, ReadOnlyOpenReadsButRefusesEveryChange) {
  const std::uint32_t at = add_record(33);
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
  ASSERT_EQ(LOCOPNFIL(0, path_.c_str(), 15), 0);  // file 0 carries the locks of a read-only file
  ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 15), 0);
  EXPECT_EQ(read_record(at), std::string(33, 'r'));
  // A refused LOCNEWVREC returns position 0 and leaves 54 in ERRMOLBA; the other two return 54
  // themselves.
  EXPECT_EQ(LOCNEWVREC(kData, 10), 0u);
  EXPECT_EQ(ERRMOLBA(), 54);
  EXPECT_EQ(LOCWRTVREC(kData, at, "x", 1), 54);
  EXPECT_EQ(LOCRETVREC(kData, at), 54);
  EXPECT_EQ(read_record(at), std::string(33, 'r'));
  LOCCLSFIL(0, 0);
}

TEST_F(VarrecTest, AnExhaustedSerialCounterHandsOutNothingAndLosesNothing) {
  const std::uint32_t freed = add_record(50);
  add_record(50);
  ASSERT_EQ(LOCRETVREC(kData, freed), 0);
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
  auto image = bytes();
  // Sets the counter to 0xFFFFFFFF, from which LOCNEWVREC's step of one would wrap to 0.
  for (int i = 0; i < 4; ++i) image[20 + i] = 0xFF;  // serialcount
  varrec_test::write_file(path_, image);
  ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 4), 0);
  const std::uint32_t end = numrec();

  for (const std::uint32_t length : {50u, 500u}) {  // a returned block would fit; none would
    EXPECT_EQ(LOCNEWVREC(kData, length), 0u) << length;
    EXPECT_EQ(ERRMOLBA(), 44) << length;
  }
  // The failed request for 50 bytes must leave the returned block listed, or its room would be
  // lost for good.
  EXPECT_EQ(free_keys(), 1u);
  EXPECT_EQ(block_at(bytes(), freed).mark, varrec_test::kFreeMark);
  expect_file_passes_check();
  EXPECT_EQ(numrec(), end) << "the file grew for room it did not hand out";
}

TEST_F(VarrecTest, RecordCallsRefuseFilesOfOtherKinds) {
  // Last argument 0 where the variable-length file has 6; the record calls below refuse the file
  // with 48.
  ASSERT_EQ(LOCCREDAT(3, dir_.file("fixed.dat").c_str(), 30, 1024, 0), 0);
  std::array<char, 64> buffer{};
  EXPECT_EQ(LOCNEWVREC(3, 10), 0u);
  EXPECT_EQ(ERRMOLBA(), 48);
  EXPECT_EQ(LOCRDVREC(3, 150, buffer.data(), buffer.size()), 48);
  EXPECT_EQ(LOCWRTVREC(3, 150, buffer.data(), 4), 48);
  EXPECT_EQ(LOCGTVLEN(3, 150), 0u);
  EXPECT_EQ(ERRMOLBA(), 48);
  EXPECT_EQ(LOCRETVREC(3, 150), 48);
  LOCCLSFIL(3, 0);
}

TEST_F(VarrecTest, RecordsSurviveCloseAndReopenShared) {
  const std::uint32_t kept = add_record(120, 'k');
  const std::uint32_t freed = add_record(80, 'f');
  add_record(10);
  ASSERT_EQ(LOCRETVREC(kData, freed), 0);
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
  ASSERT_EQ(LOCCREIDX(0, dir_.file("locks.idx").c_str(), 8, 0, 0, 0, 1024, 0), 0);  // holds the locks
  ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 7), 0);
  EXPECT_EQ(read_record(kept), std::string(120, 'k'));
  // 70 bytes need 80 of the 90 in the returned block; the rest of 10 is too small to split off.
  const std::uint32_t reused = LOCNEWVREC(kData, 70);
  EXPECT_EQ(reused, freed);
  ASSERT_EQ(LOCWRTVREC(kData, reused, std::string(70, 's').data(), 70), 0);
  EXPECT_EQ(LOCLOKREC(kData, 0, reused), 0);
  EXPECT_EQ(read_record(reused), std::string(70, 's'));
  expect_file_passes_check();
  LOCCLSFIL(0, 0);
}

// Not an expected error number but a request for any result other than 0.
constexpr std::int16_t kAnyFailure = -1;

// One damage done to a closed file, and what the check and the record calls make of it.
struct Damage {
  const char* what;
  std::uint32_t offset_from;  // 0: the first record, 1: the second (returned), 2: the header
  std::uint32_t offset;
  std::uint32_t value;
  int width;
  std::int16_t check_error;       // kAnyFailure: the index check may see it first
  std::int16_t read_first_error;  // LOCRDVREC of the first record
  std::int16_t new_record_error;  // LOCNEWVREC of a record that fits the returned block
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.what; }

class VarrecDamageTest : public VarrecTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(VarrecDamageTest, DamagedBlocksAreReportedAndRefusedWithoutHarm) {
  const Damage d = GetParam();
  const std::uint32_t first = add_record(40);
  const std::uint32_t second = add_record(40);
  add_record(40);
  ASSERT_EQ(LOCRETVREC(kData, second), 0);
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);

  auto image = bytes();
  const std::uint32_t base = d.offset_from == 0 ? first : d.offset_from == 1 ? second : 0;
  // 0x1234 with width 2 puts 0x34 and then 0x12, the order get16 reads.
  for (int i = 0; i < d.width; ++i) image[base + d.offset + i] = static_cast<std::uint8_t>(d.value >> (8 * i));
  varrec_test::write_file(path_, image);

  ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 4), 0);
  std::array<char, 2048> report{};
  const std::int16_t checked = LOCCHKFIL(kData, report.data(), report.size());
  if (d.check_error == kAnyFailure) {
    EXPECT_NE(checked, 0) << d.what;
  } else {
    EXPECT_EQ(checked, d.check_error) << d.what << ": " << report.data();
  }
  std::array<char, 512> buffer{};
  // 512 bytes are ample for the 40-byte record, so a refusal comes from the damage and not from a
  // short buffer.
  EXPECT_EQ(LOCRDVREC(kData, first, buffer.data(), buffer.size()), d.read_first_error) << d.what;
  // 40 bytes need the 50 of the returned block exactly. The position is ignored; ERRMOLBA is 0
  // after success, and a listed block marked active gives 147.
  LOCNEWVREC(kData, 40);
  EXPECT_EQ(ERRMOLBA(), d.new_record_error) << d.what;
}

// The first record is at 543 with a total of 50. A total of 0xFFFFFFF0 added to 543 wraps to 527
// in 32 bits, which lies inside the file; a total of 4 is less than the 10-byte header; 45 used
// bytes and the header make 55, more than 50. The key count is 1 before the damage, so 3 is off by
// two.
INSTANTIATE_TEST_SUITE_P(Damages, VarrecDamageTest,
                         ::testing::Values(Damage{"bad mark", 0, 0, 0x1234, 2, 123, 123, 0},
                                           Damage{"total past the end", 0, 2, 0xFFFFFFF0u, 4, 123, 123, 0},
                                           Damage{"total below a header", 0, 2, 4, 4, 123, 123, 0},
                                           Damage{"used beyond total", 0, 6, 45, 4, 123, 123, 0},
                                           Damage{"listed block marked active", 1, 0, 0xFAFA, 2, 147, 0, 147},
                                           Damage{"keycount off by two", 2, 24, 3, 4, kAnyFailure, 0, 0},
                                           Damage{"free-space key length 0", 2, 66, 0, 2, kAnyFailure, 0, 20}));

}  // namespace
