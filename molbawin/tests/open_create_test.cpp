// Creating, opening and closing files: the exact bytes of new files, the open tests of a
// header in their order, the slot checks and the life of the open mark.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "file_io.h"
#include "file_number.h"
#include "messages.h"
#include "molbawin.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The header fields every file created here shares, at their offsets.
void put_common_create_values(Bytes& image) {
  // The opening tests rely on this value: a header holding 0x80 here is refused with 43.
  put16(image, 40, 0x81);
  image[61] = 2;
  image[62] = 2;
  image[63] = 4;
  put16(image, 96, 255);
}

// Builds the 31 bytes of a resource anchor: 2 + 5 * 4 = 22 bytes of fields, then nine zero bytes.
// total is the room the anchor takes in the file, which can be more than 31, and both links hold
// the anchor's own position.
void put_anchor(Bytes& image, std::uint32_t position, std::uint32_t total) {
  put16(image, position, 0xFEFE);
  put32(image, position + 2, total);
  put32(image, position + 6, 9);
  put32(image, position + 10, 0);
  put32(image, position + 14, position);
  put32(image, position + 18, position);
  for (std::uint32_t at = position + 22; at < position + 31; ++at) image[at] = 0;
}

using OpenCreateTest = FileLayerTest;

TEST_F(OpenCreateTest, UserDataFileOfTheAddInIsByteExact) {
  create_user_file("user.dic");
  // Everything behind the 128 header bytes starts as 0xFF, so the comparison also proves that
  // unused space is filled and not left as it happened to be.
  Bytes expected(1024, 0xFF);
  std::fill(expected.begin(), expected.begin() + 128, 0);
  // physend and numrec are offsets of last bytes, not lengths: 1024 - 1 for the file and 512 + 31
  // - 1 for the end of the anchor.
  put32(expected, 0, 1023);  // physend
  put32(expected, 8, 542);   // numrec: the anchor's 31 bytes after the 512-byte header node
  put32(expected, 12, 512);  // reshead
  put32(expected, 20, 1);    // serialcount: the anchor was the first record handed out
  put_common_create_values(expected);
  put16(expected, 42, 512);  // nodesize of the free-space index: min(12, 4) sectors
  put16(expected, 44, 30);
  put16(expected, 46, 1024);
  put16(expected, 48, 6);    // filmod
  put16(expected, 50, 4);    // hdrmod = 6 & 0x06F4
  put16(expected, 52, 480);  // leafbytes = (494 / 12 - 1) * 12
  put16(expected, 54, 494);  // nodebytes
  expected[58] = 1;          // dupflag
  expected[59] = 2;          // keyflag
  put16(expected, 64, 2);    // filetype
  put16(expected, 66, 12);   // keylen of the free-space key
  put16(expected, 94, 128);  // leafcount
  put16(expected, 100, 7);
  put32(expected, 108, 3);  // updcount: create, new record, resource anchor
  put_anchor(expected, 512, 31);
  EXPECT_EQ(read_file(path("user.dic")), expected);
}

// The anchor takes the whole node behind the header node, so the used part ends at 1536 + 1536 - 1
// = 3071. The file itself has 3840 bytes, five extension steps of 768.
TEST_F(OpenCreateTest, ExampleIndexIsByteExact) {
  ASSERT_EQ(LOCCREIDX(0, path("words.idx").c_str(), 128, 8, 0, 0, 768, 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  Bytes expected(3840, 0xFF);
  std::fill(expected.begin(), expected.begin() + 128, 0);
  put32(expected, 0, 3839);
  put32(expected, 8, 3071);
  put32(expected, 12, 1536);
  put_common_create_values(expected);
  put16(expected, 42, 1536);
  put16(expected, 46, 768);
  put16(expected, 52, 1334);  // leafbytes: 11 entries of 133 bytes less one key of 129
  put16(expected, 54, 1518);
  expected[57] = 8;     // keytyp
  expected[60] = 0x20;  // padbyte
  put16(expected, 64, 1);
  put16(expected, 66, 128);
  put16(expected, 94, 384);  // leafcount
  put32(expected, 108, 2);   // updcount: create, resource anchor
  put_anchor(expected, 1536, 1536);
  EXPECT_EQ(read_file(path("words.idx")), expected);
}

// The 128 header bytes are rounded up to whole records: 30 needs five records, so the last header
// byte is 149; 5 needs 26 records, ending at 129; 200 and 128 need one each.
TEST_F(OpenCreateTest, FixedLengthFilesReserveWholeRecordsForTheHeader) {
  struct Case {
    std::uint16_t reclen;
    std::uint32_t numrec;
  };
  for (const Case& c : {Case{30, 149}, Case{200, 199}, Case{5, 129}, Case{128, 127}}) {
    SCOPED_TRACE(c.reclen);
    const std::string name = path("fixed" + std::to_string(c.reclen) + ".dat");
    ASSERT_EQ(LOCCREDAT(1, name.c_str(), c.reclen, 0, 0x0800), 0);
    EXPECT_EQ(slot(1).header.numrec, c.numrec);
    EXPECT_EQ(slot(1).header.physend, c.numrec);
    ASSERT_EQ(LOCCLSFIL(1, 0), 0);
    const Bytes bytes = read_file(name);
    ASSERT_EQ(bytes.size(), c.numrec + 1);
    EXPECT_EQ(get32(bytes, 8), c.numrec);
    // Mode 0x0800 creates the file without a resource anchor, so the offset that would point to it
    // stays 0.
    EXPECT_EQ(get32(bytes, 12), 0u);
    EXPECT_TRUE(all_bytes_are(bytes, 128, c.numrec, 0xFF));
  }
}

TEST_F(OpenCreateTest, FixedLengthAnchorTakesWholeRecords) {
  ASSERT_EQ(LOCCREDAT(1, path("fixed.dat").c_str(), 30, 0, 0), 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  const Bytes bytes = read_file(path("fixed.dat"));
  // Extension size 0: no space runs ahead; the file ends at numrec, the anchor's record
  // written whole (its room is written once when it is taken, so that a full disk shows).
  ASSERT_EQ(bytes.size(), 210u);
  // The header takes five records of 30, so the anchor starts at 150 and its two records end at
  // 209.
  EXPECT_EQ(get32(bytes, 12), 150u);
  EXPECT_EQ(get32(bytes, 8), 209u);
  EXPECT_EQ(get16(bytes, 150), 0xFEFE);
  EXPECT_EQ(get32(bytes, 152), 60u);  // 31 rounded up to two records of 30
}

TEST_F(OpenCreateTest, CreateRefusals) {
  ASSERT_EQ(LOCCREDAT(2, path("exists.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
  const Bytes before = read_file(path("exists.dat"));
  // The two files made here must exist before the table below is built, because its first rows try
  // to create them again.
  ASSERT_EQ(LOCCREIDX(0, path("exists.idx").c_str(), 10, 0, 1, 0, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  struct Case {
    const char* what;
    std::int16_t result;
    std::int16_t expected;
  };
  const std::string fresh = path("fresh.dat");
  // The calls run while this table is initialised, in the order of its rows; the loop below only
  // compares their stored results. A key of 510 breaks both length limits and answers 20, so the
  // room in the node is tested before the limit of 255.
  const Case cases[] = {
      {"data file exists", LOCCREDAT(2, path("exists.dat").c_str(), 30, 0, 0), 19},
      {"index exists", LOCCREIDX(0, path("exists.idx").c_str(), 10, 0, 1, 0, 0, 0), 18},
      {"data file in missing directory", LOCCREDAT(2, path("no/such/dir.dat").c_str(), 30, 0, 0), 17},
      {"index in missing directory", LOCCREIDX(0, path("no/such/dir.idx").c_str(), 10, 0, 1, 0, 0, 0), 16},
      {"record length 4", LOCCREDAT(2, fresh.c_str(), 4, 0, 0), 21},
      {"data file number 5", LOCCREDAT(5, fresh.c_str(), 30, 0, 0), 22},
      {"data file number -1", LOCCREDAT(-1, fresh.c_str(), 30, 0, 0), 22},
      {"32 members", LOCCREIDX(0, fresh.c_str(), 10, 0, 1, 32, 0, 0), 23},
      {"negative members", LOCCREIDX(0, fresh.c_str(), 10, 0, 1, -1, 0, 0), 23},
      {"members beyond the slots", LOCCREIDX(3, fresh.c_str(), 10, 0, 1, 2, 0, 0), 22},
      {"key too long for the node", LOCCREIDX(0, fresh.c_str(), 510, 0, 0, 0, 0, 0), 20},
      {"key longer than 255", LOCCREIDX(0, fresh.c_str(), 300, 0, 0, 0, 0, 0), 45},
      {"key type needing a collating table", LOCCREIDX(0, fresh.c_str(), 10, 1, 0, 0, 0, 0), 52},
      {"transaction mode", LOCCREIDX(0, fresh.c_str(), 10, 0, 0, 0, 0, 0x0010), 53},
      {"empty key", LOCCREIDX(0, fresh.c_str(), 0, 0, 0, 0, 0, 0), 20},
      {"superfile member name", LOCCREDAT(2, path("host!member").c_str(), 30, 0, 0), 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
  // A refused creation must not touch the file that already has the name.
  EXPECT_EQ(read_file(path("exists.dat")), before);
  EXPECT_EQ(faults_.calls.creates, 6);  // two files made, four refused by the platform
  for (int number = 0; number < 5; ++number) EXPECT_EQ(slot(number).status, 'n') << number;
}

// Holds a call to be made later, unlike the table of refusals above. The rows run one by one
// inside expect_errors, so each sees the slots as the earlier rows left them.
struct CallCase {
  const char* what;
  std::int16_t (*call)(const std::string& directory);
  std::int16_t expected;
};

// Runs each call and checks its number and the box VIEWMOLBAERROR shows for it.
void expect_errors(platform::RecordingMessageBox& boxes, const std::string& directory,
                   const std::vector<CallCase>& cases) {
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(directory), c.expected);
    EXPECT_EQ(ERRMOLBA(), c.expected);
    // Clearing the record first makes box 0 the one shown for this call.
    boxes.shown.clear();
    ASSERT_EQ(VIEWMOLBAERROR(nullptr), 1);
    const char* text = molbawin::message_text(c.expected);
    // A number without a text still gets a box, with nothing after the line break.
    EXPECT_EQ(boxes.shown.at(0).text, "Error #" + std::to_string(c.expected) + "\n" + (text != nullptr ? text : ""));
    EXPECT_EQ(boxes.shown.at(0).caption, "Molba Error");
  }
}

// Slot 2 holds a shared file with an anchor, slot 3 a shared file without one, and slots 1 and 4
// are free; the rows below depend on this.
TEST_F(OpenCreateTest, SlotChecks) {
  create_user_file("user.dic");
  const std::string name = path("user.dic");
  ASSERT_EQ(LOCOPNFIL(2, name.c_str(), 7), 0);
  // The file must have no anchor: enabling one that has it answers 400, which would hide the
  // refusal of shared files with 402.
  ASSERT_EQ(LOCCREDAT(3, path("bare.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(3, 0), 0);
  ASSERT_EQ(LOCOPNFIL(3, path("bare.dat").c_str(), 1), 0);
  // The index in slot 1 asks for one member, which would need slot 2, so it is refused with 46
  // although its own slot is free. The name of over 260 characters is refused with 12, like a
  // missing file.
  expect_errors(
      boxes_, dir_.path(),
      {
          {"open in a used slot", [](const std::string& d) { return LOCOPNFIL(2, (d + "/user.dic").c_str(), 7); }, 46},
          {"create in a used slot", [](const std::string& d) { return LOCCREDAT(2, (d + "/o.dat").c_str(), 30, 0, 0); },
           46},
          {"index over a used slot",
           [](const std::string& d) { return LOCCREIDX(1, (d + "/o.idx").c_str(), 10, 0, 1, 1, 0, 0); }, 46},
          {"open number 5", [](const std::string& d) { return LOCOPNFIL(5, (d + "/user.dic").c_str(), 7); }, 22},
          {"open number -1", [](const std::string& d) { return LOCOPNFIL(-1, (d + "/user.dic").c_str(), 7); }, 22},
          {"null name", [](const std::string&) { return LOCOPNFIL(1, nullptr, 7); }, 130},
          {"empty name", [](const std::string&) { return LOCOPNFIL(1, "", 7); }, 130},
          {"missing file", [](const std::string& d) { return LOCOPNFIL(1, (d + "/missing.dat").c_str(), 7); }, 12},
          {"name too long to keep",
           [](const std::string& d) { return LOCOPNFIL(1, (d + "/" + std::string(260, 'x')).c_str(), 0); }, 12},
          {"superfile member", [](const std::string& d) { return LOCOPNFIL(1, (d + "/host!member").c_str(), 0); }, 413},
          {"close number 5", [](const std::string&) { return LOCCLSFIL(5, 0); }, 22},
          {"close free slot", [](const std::string&) { return LOCCLSFIL(1, 0); }, 26},
          {"lock on free slot", [](const std::string&) { return LOCLOKREC(1, 2, 512); }, 26},
          {"enable on free slot", [](const std::string&) { return LOCENARES(4); }, 26},
          {"enable twice", [](const std::string&) { return LOCENARES(2); }, 400},
          {"enable shared", [](const std::string&) { return LOCENARES(3); }, 402},
          {"delete shared", [](const std::string&) { return LOCDELFIL(2); }, 56},
          {"delete free slot", [](const std::string&) { return LOCDELFIL(1); }, 26},
      });
  EXPECT_EQ(LOCCLSFIL(2, 0), 0);
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
  // Without the shared bit of mode 7 the deletion that was refused above now succeeds, while
  // enabling still answers 400 because the anchor is there.
  ASSERT_EQ(LOCOPNFIL(2, name.c_str(), 6), 0);
  EXPECT_EQ(LOCENARES(2), 400);
  EXPECT_EQ(LOCDELFIL(2), 0);
  EXPECT_EQ(read_file(name).size(), 0u);
  EXPECT_EQ(slot(2).status, 'n');
}

// Arms one platform failure for each row, makes the call and checks the error number, the
// platform's own code, the slot and whether the file stays on disk.
TEST_F(OpenCreateTest, FailingDisk) {
  struct Case {
    const char* what;
    void (*arm)(platform::FaultInjectingFileServices&);
    std::int16_t (*call)(const std::string& directory);
    std::int16_t expected;
    std::int16_t sysiocod;
    char status;       // of the slot afterwards
    const char* made;  // the file the call creates, and whether it is left behind
    bool left;
  };
  // With 100 bytes of disk not even the 128-byte header fits: the slot stays open and the file
  // remains. With 520 the 512-byte header node fits but not the anchor, which ends at 543, and
  // then the slot is freed and the file removed.
  const Case cases[] = {
      {"full disk in the header area", [](auto& f) { f.disk_space = 100; },
       [](const std::string& d) { return LOCCREDAT(1, (d + "/f.dat").c_str(), 30, 0, 0); }, 37, 112, 'y', "f.dat",
       true},
      {"full disk for the anchor", [](auto& f) { f.disk_space = 520; },
       [](const std::string& d) { return LOCCREDAT(1, (d + "/f.dat").c_str(), 30, 1024, 6); }, 37, 112, 'n', "f.dat",
       false},
      {"commit refused for the anchor", [](auto& f) { f.commit_failure.times = 1; },
       [](const std::string& d) { return LOCCREIDX(1, (d + "/f.idx").c_str(), 10, 0, 1, 0, 768, 0); }, 49, 29, 'n',
       "f.idx", false},
      {"name of the new file not made durable", [](auto& f) { f.directory_commit_failure.times = 1; },
       [](const std::string& d) { return LOCCREDAT(1, (d + "/f.dat").c_str(), 30, 0, 0); }, 49, 29, 'n', "f.dat",
       false},
      {"no handle to create with", [](auto& f) { f.create_failure.times = 1; },
       [](const std::string& d) { return LOCCREDAT(1, (d + "/f.dat").c_str(), 30, 0, 0); }, 17, 4, 'n', "f.dat", false},
      {"no handle to open with", [](auto& f) { f.open_failure.times = 1; },
       [](const std::string& d) { return LOCOPNFIL(1, (d + "/kept.dat").c_str(), 0); }, 12, 4, 'n', "kept.dat", true},
      {"header unreadable", [](auto& f) { f.read_failure.times = 1; },
       [](const std::string& d) { return LOCOPNFIL(1, (d + "/kept.dat").c_str(), 0); }, 36, 30, 'n', "kept.dat", true},
      {"mode change unwritable", [](auto& f) { f.write_failure.times = 1; },
       [](const std::string& d) { return LOCOPNFIL(1, (d + "/kept.dat").c_str(), 0x0100); }, 37, 29, 'n', "kept.dat",
       true},
      {"close refused", [](auto& f) { f.close_failure.times = 1; },
       [](const std::string& d) {
         // The open is only preparation; -1 keeps its failure from passing for the 24 expected of
         // the close.
         if (LOCOPNFIL(1, (d + "/kept.dat").c_str(), 0) != 0) return std::int16_t{-1};
         return LOCCLSFIL(1, 0);
       },
       24, 0, 'n', "kept.dat", true},
  };
  // The file that several rows open is made before any failure is armed.
  ASSERT_EQ(LOCCREDAT(1, path("kept.dat").c_str(), 30, 0, 0), 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arm(faults_);
    EXPECT_EQ(c.call(dir_.path()), c.expected);
    // The disk limit stays in force until it is reset, and the closing below must be able to
    // write.
    faults_.disk_space.reset();
    EXPECT_EQ(ERRMOLBA(), c.expected);
    // A zero in the table means that the platform code is not checked for this row.
    if (c.sysiocod != 0) {
      EXPECT_EQ(SIOMOLBA(), c.sysiocod);
    }
    EXPECT_EQ(slot(1).status, c.status);
    boxes_.shown.clear();
    ASSERT_EQ(VIEWMOLBAERROR(nullptr), 1);
    EXPECT_EQ(boxes_.shown.at(0).text,
              "Error #" + std::to_string(c.expected) + "\n" + molbawin::message_text(c.expected));
    // exists answers 0 when the file is there, hence the comparison with 0.
    EXPECT_EQ(platform::files().exists(path(c.made)) == 0, c.left);
    // Only a row that leaves slot 1 open needs this; the next row uses the same slot and would
    // otherwise be refused with 46.
    if (slot(1).status != 'n') {
      ASSERT_EQ(LOCCLSFIL(1, 0), 0);
    }
    // A file left behind would make the next creation under this name fail because it exists.
    platform::files().remove(path("f.dat"));
    platform::files().remove(path("f.idx"));
  }
  // Every failed call must have given back the handle it counted, or the limit on open files would
  // slowly be used up.
  EXPECT_EQ(instance().virtual_open, 0);
}

// Setting up the new instance answers 0 with these arguments, yet each file call is then refused
// with 47, whatever its file number or name.
TEST_F(OpenCreateTest, UninitialisedInstanceRefusesEveryFileCall) {
  ASSERT_EQ(REGMOLBA("EMPTY"), 0);
  ASSERT_EQ(LOCINTREEX(4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  const std::string name = path("none.dat");
  EXPECT_EQ(LOCOPNFIL(0, name.c_str(), 0), 47);
  EXPECT_EQ(LOCCREDAT(0, name.c_str(), 30, 0, 0), 47);
  EXPECT_EQ(LOCCREIDX(0, name.c_str(), 10, 0, 1, 0, 0, 0), 47);
  EXPECT_EQ(LOCCLSFIL(0, 0), 47);
  EXPECT_EQ(LOCLOKREC(0, 2, 100), 47);
  EXPECT_EQ(LOCENARES(0), 47);
  EXPECT_EQ(LOCDELFIL(0), 47);
  // The refusal must come before the platform is asked for anything.
  EXPECT_EQ(faults_.calls.opens + faults_.calls.creates, 0);
}

// A file created with 0x0800 and closed, whose header the case then damages.
struct HeaderPatch {
  // Byte offset from the start of the file, which is also the offset in the header.
  std::size_t offset = 0;
  int width = 0;  // 0 (none), 1, 2 or 4 bytes
  std::uint32_t value = 0;
};

// One damaged header and the number its open must answer. The second patch serves rows where one
// change alone would not produce the case, such as a data file that claims members.
struct HeaderCase {
  const char* what;
  HeaderPatch patch;
  std::uint16_t mode;
  std::int16_t expected;
  HeaderPatch second{};
};

// A width other than 1, 2 or 4 changes nothing, so a patch left at its defaults can be applied
// like the rest.
void apply(Bytes& bytes, const HeaderPatch& patch) {
  if (patch.width == 1) bytes[patch.offset] = static_cast<std::uint8_t>(patch.value);
  if (patch.width == 2) put16(bytes, patch.offset, static_cast<std::uint16_t>(patch.value));
  if (patch.width == 4) put32(bytes, patch.offset, patch.value);
}

// WithParamInterface adds the parameter without a second base of type Test, which TestWithParam
// would bring along beside the one in FileLayerTest.
class OpenTestsTest : public FileLayerTest, public ::testing::WithParamInterface<HeaderCase> {};

// Damages a sound, closed index in one or two fields. The open must answer the expected number,
// leave the slot free and keep no handle counted.
TEST_P(OpenTestsTest, DamagedHeaderIsRefusedWithItsNumberAndText) {
  const HeaderCase& c = GetParam();
  const std::string name = path("damaged.idx");
  ASSERT_EQ(LOCCREIDX(0, name.c_str(), 10, 0, 1, 0, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  Bytes bytes = read_file(name);
  apply(bytes, c.patch);
  // Applied after the first patch, so it would win if both touched the same bytes.
  apply(bytes, c.second);
  write_file(name, bytes);
  EXPECT_EQ(LOCOPNFIL(0, name.c_str(), c.mode), c.expected);
  EXPECT_EQ(ERRMOLBA(), c.expected);
  EXPECT_EQ(slot(0).status, 'n');
  EXPECT_EQ(instance().virtual_open, 0);
  ASSERT_EQ(VIEWMOLBAERROR(nullptr), 1);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  const char* text = molbawin::message_text(c.expected);
  EXPECT_EQ(boxes_.shown[0].text, "Error #" + std::to_string(c.expected) + "\n" + (text != nullptr ? text : ""));
  EXPECT_EQ(boxes_.shown[0].caption, "Molba Error");
}

// Node size 2048 is more than the instance's 1536 and is refused with 40. An extent of 1000 lies
// below the logical end at 1535. Mode 0x4000, which opens a file marked 'R', does not help one
// marked 'c': it still answers 15.
INSTANTIATE_TEST_SUITE_P(
    InOrder, OpenTestsTest,
    ::testing::Values(HeaderCase{"mirrored, writable", {98, 2, 1}, 0, 550},
                      HeaderCase{"file type 3", {64, 2, 3}, 0, 13}, HeaderCase{"superkind 7", {92, 2, 7}, 0, 13},
                      HeaderCase{"members in a data file", {64, 2, 0}, 0, 13, {68, 2, 1}},
                      HeaderCase{"node size 2048", {42, 2, 2048}, 0, 40},
                      HeaderCase{"variable mode on an index", {}, 4, 48},
                      HeaderCase{"superfile host of another node size", {92, 2, 1}, 0x0008, 417, {42, 2, 512}},
                      HeaderCase{"superfile member with long names", {92, 2, 2}, 0x0008, 418, {96, 2, 300}},
                      HeaderCase{"version 0x80", {40, 2, 0x80}, 0, 43},
                      HeaderCase{"key length 256", {66, 2, 256}, 0, 45},
                      HeaderCase{"compacted", {56, 1, 'c'}, 0x4000, 15}, HeaderCase{"32 members", {68, 2, 32}, 0, 23},
                      HeaderCase{"a member header", {70, 2, 1}, 0, 23},
                      HeaderCase{"transaction mode, writable", {50, 2, 0x0010}, 0, 53},
                      HeaderCase{"key type 1", {57, 1, 1}, 0, 52}, HeaderCase{"node size 0", {42, 2, 0}, 0, 13},
                      HeaderCase{"fixed record length 0", {64, 2, 0}, 0, 13, {44, 2, 0}},
                      HeaderCase{"extent below the logical end", {0, 4, 1000}, 0, 13},
                      HeaderCase{"logical end inside the header", {8, 4, 100}, 0, 13},
                      HeaderCase{"not closed cleanly", {56, 1, 0xFF}, 0, 14}),
    [](const ::testing::TestParamInfo<HeaderCase>& test) {
      // Test names may hold only letters, digits and underscores, so "file type 3" becomes
      // "file_type_3". Two rows whose texts become equal this way would clash.
      std::string name;
      for (const char* p = test.param.what; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The other side of the refusals above: a mirrored file opens read-only or with 0x2000, a
// transaction file opens read-only, and a node size below the instance's is accepted.
TEST_F(OpenCreateTest, HeadersThatPassTheirTestsOpen) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint16_t value;
    std::uint16_t mode;
  };
  const Case cases[] = {
      {"mirrored, read-only", 98, 1, 0x0008},
      {"mirrored, without the mirror", 98, 1, 0x2000},
      {"mirror bits unset", 98, 0xFFFF, 0},
      {"smaller node size", 42, 512, 0},
      {"transaction mode, read-only", 50, 0x0010, 0x0008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three rows patch offset 98, so the mode is part of the name too; with the same name the
    // second creation would fail because the file exists.
    const std::string name = path(std::string("ok") + std::to_string(c.offset) + "_" + std::to_string(c.mode) + ".idx");
    ASSERT_EQ(LOCCREIDX(0, name.c_str(), 10, 0, 1, 0, 0, 0x0800), 0);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    Bytes bytes = read_file(name);
    put16(bytes, c.offset, c.value);
    write_file(name, bytes);
    EXPECT_EQ(LOCOPNFIL(0, name.c_str(), c.mode), 0);
    EXPECT_EQ(slot(0).status, 'y');
    EXPECT_EQ(LOCCLSFIL(0, 0), 0);
  }
}

TEST_F(OpenCreateTest, ShortAndEmptyFilesFailWithReadError) {
  // All four sizes end before the 128 header bytes do, the last by a single byte.
  for (std::size_t size : {0u, 1u, 12u, 127u}) {
    SCOPED_TRACE(size);
    const std::string name = path("short" + std::to_string(size));
    write_file(name, Bytes(size, 0x81));
    EXPECT_EQ(LOCOPNFIL(1, name.c_str(), 0), 36);
    EXPECT_EQ(SIOMOLBA(), 0);  // the end of the file is no platform error
    EXPECT_EQ(slot(1).status, 'n');
  }
}

// Follows the mark at offset 56 from a clean close, where it is 0, through an interrupted use,
// imitated by writing 0xFF, to 'R', which remains in the file afterwards.
TEST_F(OpenCreateTest, OpenMarkLife) {
  const std::string name = path("marked.dat");
  ASSERT_EQ(LOCCREDAT(1, name.c_str(), 30, 0, 0), 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  EXPECT_EQ(read_file(name)[56], 0);
  ASSERT_EQ(LOCOPNFIL(1, name.c_str(), 0), 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  Bytes bytes = read_file(name);
  EXPECT_EQ(bytes[56], 0);
  bytes[56] = 0xFF;
  write_file(name, bytes);

  EXPECT_EQ(LOCOPNFIL(1, name.c_str(), 0x0008), 14);  // read-only: the file keeps its 0xFF
  EXPECT_EQ(read_file(name), bytes);
  EXPECT_EQ(LOCOPNFIL(1, name.c_str(), 0), 14);  // writable: the closing write leaves 'R'
  EXPECT_EQ(slot(1).status, 'n');
  EXPECT_EQ(read_file(name)[56], 'R');
  // The 'R' left by the refused open is refused just like 0xFF, so trying again does not make the
  // file usable.
  EXPECT_EQ(LOCOPNFIL(1, name.c_str(), 0), 14);
  // 0x4000 opens the file in spite of its mark. The close then writes 'R' back instead of 0, so
  // the file does not pass for a cleanly closed one.
  ASSERT_EQ(LOCOPNFIL(1, name.c_str(), 0x4000), 0);
  EXPECT_EQ(slot(1).header.openmark, 'R');
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  EXPECT_EQ(read_file(name)[56], 'R');
}

TEST_F(OpenCreateTest, ReadOnlyOpenNeverWrites) {
  create_user_file("user.dic");
  const Bytes before = read_file(path("user.dic"));
  // Counted after the creation, so that only writes of the open and the close can change it.
  const int writes = faults_.calls.writes;
  ASSERT_EQ(LOCOPNFIL(2, path("user.dic").c_str(), 15), 0);
  EXPECT_EQ(slot(2).header.filmod, 0x000E);  // the shared bit is dropped for read-only opens
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
  // An equal count shows that not even the open mark is written, which comparing the bytes could
  // miss if it were set and put back.
  EXPECT_EQ(faults_.calls.writes, writes);
  EXPECT_EQ(read_file(path("user.dic")), before);
}

TEST_F(OpenCreateTest, OpenStoresTheEffectiveModeAndKeepsOffset104Aside) {
  create_user_file("user.dic");
  Bytes bytes = read_file(path("user.dic"));
  put32(bytes, 104, 0x12345678);
  write_file(path("user.dic"), bytes);
  // 0x0123 without 0x0020 is 0x0103, and the header's 0x0004 makes it 0x0107; the permanent bit
  // 0x0002 is already among the requested ones.
  ASSERT_EQ(LOCOPNFIL(2, path("user.dic").c_str(), 0x0103 | 0x0020), 0);
  // 0x0020 is dropped, hdrmod's 0x0004 added, 0x0100 implies permanent.
  EXPECT_EQ(slot(2).header.filmod, 0x0107);
  // While the file is open the header in memory holds 0 here and the slot keeps the file's own
  // value, which the close must write back unchanged.
  EXPECT_EQ(slot(2).header.reserved104, 0u);
  EXPECT_EQ(slot(2).saved_offset104, 0x12345678u);
  const Bytes opened = read_file(path("user.dic"));
  // 0x0100 also stores the mode in the file, which is why offset 48 changes on disk and the update
  // count rises by one.
  EXPECT_EQ(get16(opened, 48), 0x0107);
  EXPECT_EQ(get32(opened, 108), get32(bytes, 108) + 1);  // the mode change wrote the tail
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
  EXPECT_EQ(get32(read_file(path("user.dic")), 104), 0x12345678u);
}

// A host and its members take consecutive slots, here 1 to 3. Members are opened and closed only
// through the host: closing one directly answers 23.
TEST_F(OpenCreateTest, IndexMembersTakeTheSlotsAfterTheHost) {
  const std::string name = path("members.idx");
  ASSERT_EQ(LOCCREIDX(1, name.c_str(), 10, 0, 1, 2, 0, 0x0800), 0);
  EXPECT_EQ(slot(1).status, 'y');
  EXPECT_EQ(slot(2).status, 'm');
  EXPECT_EQ(slot(3).status, 'm');
  EXPECT_EQ(slot(1).header.numrec, 1535u);  // three headers fit the first node
  EXPECT_EQ(LOCCLSFIL(2, 0), 23);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  // After the creation the host's close leaves the member slots reserved, so another file cannot
  // take them.
  EXPECT_EQ(slot(2).status, 'm');

  // The member headers are not written by creation; give them valid ones.
  Bytes bytes = read_file(name);
  // Each member header is a copy of the host's, placed 128 bytes further on. It needs its own
  // member number, and its member count goes back to 0 because the copy brought the host's 2
  // along.
  for (int member = 1; member <= 2; ++member) {
    std::copy(bytes.begin(), bytes.begin() + 128, bytes.begin() + member * 128);
    put16(bytes, member * 128 + 70, static_cast<std::uint16_t>(member));
    put16(bytes, member * 128 + 68, 0);
  }
  write_file(name, bytes);

  ASSERT_EQ(LOCCREDAT(3, path("blocker.dat").c_str(), 30, 0, 0x0800), 46);  // slot 3 is reserved
  // The reservation does not stand in the way of the host itself: its open turns both reserved
  // slots into open members.
  ASSERT_EQ(LOCOPNFIL(1, name.c_str(), 0), 0);
  EXPECT_EQ(slot(2).status, 'y');
  EXPECT_EQ(slot(3).status, 'y');
  EXPECT_EQ(slot(3).host, &slot(1));
  // The second member's header is the third in the file, at 2 * 128 = 256, and its write position
  // lies 12 bytes into it.
  EXPECT_EQ(slot(3).header.hdrpos, 256u);
  EXPECT_EQ(slot(3).hdrwritepos, 268u);
  // A member has no handle of its own; it refers to the host's slot instead.
  EXPECT_EQ(slot(3).handle, -1);
  EXPECT_EQ(LOCCLSFIL(3, 0), 23);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  // Closing a host that was opened, not created, frees the member slots completely.
  EXPECT_EQ(slot(3).status, 'n');

  // A member slot in use refuses the open and leaves the file in that slot alone.
  ASSERT_EQ(LOCCREDAT(3, path("blocker.dat").c_str(), 30, 0, 0x0800), 0);
  EXPECT_EQ(LOCOPNFIL(1, name.c_str(), 0), 46);
  // Slot 3 is found in use only after the host has been dealt with, so slots 1 and 2 must both be
  // free again.
  EXPECT_EQ(slot(1).status, 'n');
  EXPECT_EQ(slot(2).status, 'n');
  EXPECT_EQ(slot(3).status, 'y');
  EXPECT_STREQ(slot(3).name, path("blocker.dat").c_str());
  ASSERT_EQ(LOCCLSFIL(3, 0), 0);
  // Members that would run past the last file number: no control block for them.
  EXPECT_EQ(LOCOPNFIL(3, name.c_str(), 0), 165);
  // The host's own slot is free again too, although the failure concerned its members.
  EXPECT_EQ(slot(3).status, 'n');
}

TEST_F(OpenCreateTest, DeletedFileIsGoneAndItsSlotFree) {
  ASSERT_EQ(LOCCREIDX(0, path("gone.idx").c_str(), 10, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(LOCDELFIL(0), 0);
  EXPECT_EQ(slot(0).status, 'n');
  EXPECT_NE(platform::files().exists(path("gone.idx")), 0);
  ASSERT_EQ(LOCCREIDX(0, path("gone.idx").c_str(), 10, 0, 1, 0, 0, 0), 0);
  // Armed after the creation, so that it hits the deletion.
  faults_.remove_failure.times = 1;
  EXPECT_EQ(LOCDELFIL(0), 55);
  EXPECT_EQ(SIOMOLBA(), 5);
  // The slot is freed even when the platform refuses to remove the file, so the caller must not
  // close it again.
  EXPECT_EQ(slot(0).status, 'n');
}

// Four files share three handles. A file that gives its handle back has status 'v' and still
// counts as open for the caller.
TEST_F(OpenCreateTest, VirtualClosingKeepsFilesUsable) {
  instance().virtual_limit = 3;
  const std::string names[4] = {path("lock.dat"), path("a.dat"), path("b.dat"), path("c.dat")};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(LOCCREDAT(static_cast<std::int16_t>(i), names[i].c_str(), 30, 0, 0x0800), 0);
    ASSERT_EQ(LOCCLSFIL(static_cast<std::int16_t>(i), 0), 0);
  }
  for (int i = 0; i < 4; ++i) ASSERT_EQ(LOCOPNFIL(static_cast<std::int16_t>(i), names[i].c_str(), 0), 0) << i;
  // The least recently opened file gave its handle back, except file number 0, whose
  // handle holds the instance's locks.
  EXPECT_EQ(slot(0).status, 'y');
  EXPECT_EQ(slot(1).status, 'v');
  EXPECT_EQ(slot(1).handle, -1);
  EXPECT_EQ(instance().virtual_open, 3);
  // A transfer gives it its handle back, taking one from the next least recent.
  std::uint8_t record[30];
  // Slot 1 was the file without a handle, so this read must reopen it first; slot 2 is now the
  // least recently used and loses its handle, which keeps the count at three.
  EXPECT_EQ(molbawin::read_at(&slot(1), 0, record, 30), 0);
  EXPECT_EQ(slot(1).status, 'y');
  EXPECT_EQ(slot(2).status, 'v');
  EXPECT_EQ(instance().virtual_open, 3);
  // Gives back one handle and answers how many that were. Slot 1 has just been used and slot 0 is
  // exempt, so it falls on slot 3.
  EXPECT_EQ(molba_virtual_close(), 1);  // _VTCLOSE
  EXPECT_EQ(slot(3).status, 'v');
  // A virtually closed file is closed like any other, without the caller knowing its state.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(LOCCLSFIL(static_cast<std::int16_t>(i), 0), 0) << i;
  EXPECT_EQ(instance().virtual_open, 0);
  EXPECT_EQ(molba_virtual_close(), 0);  // nothing left to give back
}

// The limit of one handle is already used up by slot 1. The permanent file does not count towards
// it, so slot 1 need not give its handle up and the count stays at 1.
TEST_F(OpenCreateTest, PermanentFilesKeepTheirHandles) {
  instance().virtual_limit = 1;
  create_user_file("user.dic");
  ASSERT_EQ(LOCCREDAT(1, path("plain.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCOPNFIL(2, path("user.dic").c_str(), 6), 0);  // permanent
  EXPECT_EQ(slot(1).status, 'y');
  EXPECT_EQ(instance().virtual_open, 1);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
}

TEST_F(OpenCreateTest, OutOfHandlesClosesOneVirtuallyAndRetries) {
  ASSERT_EQ(LOCCREDAT(0, path("lock.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCREDAT(1, path("a.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCREDAT(2, path("b.dat").c_str(), 30, 0, 0x0800), 0);
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
  // The failure happens once: the first attempt fails, slot 1 gives its handle back and the second
  // attempt succeeds. Slot 0 is passed over although it was opened earlier.
  faults_.open_failure.times = 1;  // "too many open files"
  EXPECT_EQ(LOCOPNFIL(2, path("b.dat").c_str(), 0), 0);
  EXPECT_EQ(slot(0).status, 'y');
  EXPECT_EQ(slot(1).status, 'v');
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);  // no file but the lock file holds a handle now
  faults_.open_failure.times = 1;
  // Slot 1 is already virtually closed and slot 0 may not be chosen, so there is no handle to free
  // and the failure reaches the caller.
  EXPECT_EQ(LOCOPNFIL(2, path("b.dat").c_str(), 0), 12);
  EXPECT_EQ(SIOMOLBA(), 4);
  EXPECT_EQ(slot(2).status, 'n');
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
}

// The record length of 30 and the extension size of 100 passed here are replaced: a host has
// record length 0 and extends by 0x8000.
TEST_F(OpenCreateTest, SuperfileHostIsAVariableFileOfTheInstanceNodeSize) {
  const std::string name = path("host.sup");
  ASSERT_EQ(LOCCREDAT(1, name.c_str(), 30, 100, 0x0200 | 0x0800), 0);
  const molbawin::FileHeader& header = slot(1).header;
  EXPECT_EQ(header.filetype, 2);
  EXPECT_EQ(header.nodesize, 1536);
  EXPECT_EQ(header.reclen, 0);
  EXPECT_EQ(header.extsize, 0x8000);
  EXPECT_EQ(header.superkind, 1);
  // The requested 0x0A00 gains 0x0004, the bit for variable length.
  EXPECT_EQ(header.filmod, 0x0A04);
  EXPECT_EQ(header.numrec, 1535u);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  ASSERT_EQ(LOCOPNFIL(1, name.c_str(), 0), 0);
  // Of 0x0A04 the header keeps 0x0A04 & 0x06F4 = 0x0204, so 0x0800 counts only for the creation,
  // and the permanent bit 0x0002 is added at the open.
  EXPECT_EQ(slot(1).header.filmod, 0x0206);  // hosts are permanent
  // Being permanent, the host is not counted among the files that may lose their handles.
  EXPECT_EQ(instance().virtual_open, 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
}

TEST_F(OpenCreateTest, WritabilityOfOpenFiles) {
  create_user_file("user.dic");
  ASSERT_EQ(LOCOPNFIL(2, path("user.dic").c_str(), 15), 0);
  // Mode 15 includes the read-only bit 0x0008, which is what check_writable answers with 54.
  EXPECT_EQ(molbawin::check_writable(slot(2)), 54);
  EXPECT_EQ(LOCDELFIL(2), 56);
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
  ASSERT_EQ(LOCOPNFIL(2, path("user.dic").c_str(), 7), 0);
  EXPECT_EQ(molbawin::check_writable(slot(2)), 0);
  // Set directly in the slot, because the open would refuse a writable file in transaction mode.
  slot(2).header.filmod |= 0x0010;
  EXPECT_EQ(molbawin::check_writable(slot(2)), 99);
  EXPECT_EQ(ERRMOLBA(), 99);
  // Mode 6 is neither shared nor read-only, so the refusal below can come only from superkind.
  slot(2).header.filmod = 6;
  slot(2).header.superkind = 6;
  EXPECT_EQ(LOCDELFIL(2), 56);
  // The ordinary value is put back before the close, which works from the same header.
  slot(2).header.superkind = 0;
  ASSERT_EQ(LOCCLSFIL(2, 0), 0);
}

}  // namespace
}  // namespace file_layer_test
