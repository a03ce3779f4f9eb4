// Positioned transfers and their errors, header I/O, file extension and the node cache.
#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "extend_file.h"
#include "file_header.h"
#include "file_io.h"
#include "messages.h"
#include "molbawin.h"
#include "node_cache.h"
#include "ring.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using molbawin::FileControlBlock;

// Exercises the layer between a file's control block and the platform's file services. Tests take
// the control block of an open file through slot(), change its header fields in memory, call the
// function under test and compare its result with ERRMOLBA, SIOMOLBA and the raw bytes on disk.
// faults_ makes chosen platform calls fail and counts commits. The ring and header image tests at
// the end need no file, since both work purely in memory.
class FileIoTest : public FileLayerTest {
 protected:
  // A fixed-length data file of 30-byte records on file number 1, open exclusively.
  FileControlBlock& open_records() {
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a reference cannot do.
    EXPECT_EQ(LOCCREDAT(1, path("records.dat").c_str(), 30, 0, 0x0800), 0);
    return slot(1);
  }

  // Without a box this gives an empty text, so the comparison fails cleanly instead of calling
  // back() on an empty vector.
  std::string last_box_text() const { return boxes_.shown.empty() ? "" : boxes_.shown.back().text; }
};

struct TransferCase {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*arm)(platform::FaultInjectingFileServices&);
  bool write;
  std::int16_t error;
  std::int16_t sysiocod;
};

TEST_F(FileIoTest, FailedTransfersReportTheirStageAndThePlatformNumber) {
  FileControlBlock& file = open_records();
  // All rows share one open file, so order matters: the read past the end runs before the writes
  // at 200, while no row has yet touched the file's length. sysiocod is 0 where the platform moved
  // too few bytes without reporting a failure.
  const TransferCase cases[] = {
      {"short read", [](auto& f) { f.short_read.times = 1; }, false, 36, 0},
      {"failed read", [](auto& f) { f.read_failure.times = 1; }, false, 36, 30},
      {"seek before a read", [](auto& f) { f.seek_failure.times = 1; }, false, 35, 1},
      {"read past the end", [](auto&) {}, false, 36, 0},
      {"failed write", [](auto& f) { f.write_failure.times = 1; }, true, 37, 29},
      {"short write", [](auto& f) { f.short_write.times = 1; }, true, 37, 0},
      {"full disk", [](auto& f) { f.disk_space = 10; }, true, 37, 112},
      {"seek before a write", [](auto& f) { f.seek_failure.times = 1; }, true, 35, 1},
  };
  std::uint8_t buffer[60] = {};
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.arm(faults_);
    // Reading 60 bytes from 180 needs bytes 180 to 239, which the file does not have, so this row
    // fails without an armed fault.
    const std::uint32_t position = std::string(c.what) == "read past the end" ? 180 : 150;
    const std::int16_t result =
        c.write ? molbawin::write_at(&file, 200, buffer, 60) : molbawin::read_at(&file, position, buffer, 60);
    // A fault with times = 1 is used up by one call, but the space limit stays until it is reset
    // and would carry over into the next row.
    faults_.disk_space.reset();
    EXPECT_EQ(result, c.error);
    EXPECT_EQ(ERRMOLBA(), c.error);
    EXPECT_EQ(SIOMOLBA(), c.sysiocod);
    boxes_.shown.clear();
    ASSERT_EQ(VIEWMOLBAERROR(nullptr), 1);
    EXPECT_EQ(last_box_text(), "Error #" + std::to_string(c.error) + "\n" + molbawin::message_text(c.error));
    EXPECT_EQ(boxes_.shown.back().caption, "Molba Error");
    // A complete transfer afterwards clears both.
    EXPECT_EQ(molbawin::read_at(&file, 0, buffer, 30), 0);
    EXPECT_EQ(SIOMOLBA(), 0);
  }
  EXPECT_EQ(molbawin::read_at(&file, 0, buffer, -1), 469);
  EXPECT_EQ(molbawin::read_at(nullptr, 0, buffer, 1), 61);
  EXPECT_EQ(molbawin::write_at(nullptr, 0, buffer, 1), 61);
  EXPECT_EQ(LOCCLSFIL(1, 0), 0);
}

TEST_F(FileIoTest, TransfersAreCountedAndLengthZeroMeansOneRecord) {
  FileControlBlock& file = open_records();
  // This is a reference to the live counters, so the starting values must be copied before the
  // transfers.
  const auto& counters = instance();
  const std::uint32_t reads = counters.read_calls;
  const std::uint32_t read_bytes = counters.bytes_read;
  const std::uint32_t writes = counters.write_calls;
  const std::uint32_t written = counters.bytes_written;
  std::uint8_t record[30];
  for (int i = 0; i < 30; ++i) record[i] = static_cast<std::uint8_t>(i);
  // Length 0 stands for the record length, 30 here, as the byte counts below confirm.
  ASSERT_EQ(molbawin::write_at(&file, 150, record, 0), 0);
  std::uint8_t back[30] = {};
  ASSERT_EQ(molbawin::read_at(&file, 150, back, 0), 0);
  EXPECT_EQ(Bytes(back, back + 30), Bytes(record, record + 30));
  // The short read delivers 15 of the 30 bytes. The failed call still counts, giving two more
  // reads and 30 + 15 = 45 more bytes.
  faults_.short_read.times = 1;
  EXPECT_EQ(molbawin::read_at(&file, 150, back, 30), 36);
  EXPECT_EQ(counters.read_calls, reads + 2);
  EXPECT_EQ(counters.bytes_read, read_bytes + 30 + 15);
  EXPECT_EQ(counters.write_calls, writes + 1);
  EXPECT_EQ(counters.bytes_written, written + 30);
  EXPECT_EQ(LOCCLSFIL(1, 0), 0);
}

TEST_F(FileIoTest, HeaderWritesSplitForIndexAndVariableFiles) {
  ASSERT_EQ(LOCCREIDX(0, path("split.idx").c_str(), 10, 0, 1, 0, 0, 0x0800), 0);
  FileControlBlock& index = slot(0);
  // Easily recognised values show which write carried which field: numrec lies at byte 8, keycount
  // at 24 and updcount at 108.
  index.header.numrec = 0x11111111;
  index.header.keycount = 0x22222222;
  const std::uint32_t updates = index.header.updcount;
  ASSERT_EQ(molbawin::write_header(index), 0);
  Bytes bytes = read_file(path("split.idx"));
  EXPECT_EQ(get32(bytes, 8), 1535u);  // the prefix is written only by write_header_prefix
  EXPECT_EQ(get32(bytes, 24), 0x22222222u);
  EXPECT_EQ(get32(bytes, 108), updates + 1);
  // Writing the prefix brings numrec to disk but leaves the update count as write_header left it.
  ASSERT_EQ(molbawin::write_header_prefix(index), 0);
  bytes = read_file(path("split.idx"));
  EXPECT_EQ(get32(bytes, 8), 0x11111111u);
  EXPECT_EQ(get32(bytes, 108), updates + 1);
  // The true numrec goes back to disk before the header is read again. Clearing keycount in memory
  // proves that read_header really fetched it.
  index.header.numrec = 1535;
  ASSERT_EQ(molbawin::write_header_prefix(index), 0);
  index.header.keycount = 0;
  ASSERT_EQ(molbawin::read_header(index), 0);
  EXPECT_EQ(index.header.keycount, 0x22222222u);
  EXPECT_EQ(index.header.filmod, 0x0800);  // the open mode stays
  index.header.openmark = 'R';
  ASSERT_EQ(molbawin::read_header(index), 0);
  EXPECT_EQ(index.header.openmark, 'R');  // and so does the mark of the open
  EXPECT_EQ(LOCCLSFIL(0, 0), 0);

  FileControlBlock& records = open_records();
  records.header.numrec = 0x33333333;
  ASSERT_EQ(molbawin::write_header(records), 0);
  EXPECT_EQ(get32(read_file(path("records.dat")), 8), 0x33333333u);  // all 128 bytes
  // The file's real last byte is restored before closing: 149, so the first 30-byte record starts
  // at 150.
  records.header.numrec = 149;
  EXPECT_EQ(LOCCLSFIL(1, 0), 0);
}

// numrec is the last byte in use and physend the last byte of the space obtained ahead, so a new
// area starts at numrec + 1 or at the next aligned position after it.
struct ExtendCase {
  const char* what;
  std::uint32_t numrec, physend;
  std::uint16_t extsize;
  std::uint32_t bytes, alignment;
  std::uint32_t start;  // 0 = refused
  std::uint32_t new_numrec, new_physend;
  std::int16_t error;
  int commits;
};

TEST_F(FileIoTest, ExtendFileGrowsAheadInFilledCommittedSteps) {
  // In the first row 31 bytes after 511 end at 542, and physend moves to 1023, just below a
  // multiple of 1024. A request of 300 with step 100 ends at 811 and gets one step more, 911. In
  // the short-gap row only 4 bytes lie between 1019 and 1024, too few for the 10-byte gap mark, so
  // the area starts at 2048 instead. The last row would pass the 32-bit limit and changes nothing.
  const ExtendCase cases[] = {
      {"resource anchor of the user file", 511, 511, 1024, 31, 0, 512, 542, 1023, 0, 1},
      {"first node of the example index", 1535, 1535, 768, 1536, 0, 1536, 3071, 3839, 0, 1},
      {"within the space ahead", 542, 1023, 1024, 40, 0, 543, 582, 1023, 0, 0},
      {"request larger than a step", 511, 511, 100, 300, 0, 512, 811, 911, 0, 1},
      {"no extension size", 511, 511, 0, 31, 0, 512, 542, 542, 0, 0},
      {"aligned, gap covered", 542, 1023, 1024, 100, 512, 1024, 1123, 2047, 0, 1},
      {"aligned, short gap grows", 1019, 2047, 1024, 10, 1024, 2048, 2057, 3071, 0, 1},
      {"aligned, no gap", 1023, 1023, 1024, 10, 512, 1024, 1033, 2047, 0, 1},
      {"end would wrap", 0xFFFFFFF0u, 0xFFFFFFF0u, 1024, 0x20, 0, 0, 0xFFFFFFF0u, 0xFFFFFFF0u, 39, 0},
  };
  for (const ExtendCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LOCCREDAT(3, path("grow.dat").c_str(), 30, 0, 0x0800 | 0x0004), 0);
    FileControlBlock& file = slot(3);
    file.header.numrec = c.numrec;
    file.header.physend = c.physend;
    file.header.extsize = c.extsize;
    // The commit counter runs on across all rows, so only the difference belongs to this call.
    const int commits = faults_.calls.commits;
    EXPECT_EQ(molbawin::extend_file(file, c.bytes, c.alignment), c.start);
    EXPECT_EQ(ERRMOLBA(), c.error);
    EXPECT_EQ(file.header.numrec, c.new_numrec);
    EXPECT_EQ(file.header.physend, c.new_physend);
    EXPECT_EQ(faults_.calls.commits - commits, c.commits);
    // The file must end exactly at physend. Without an extension size nothing is written ahead, so
    // there is no fill to check.
    if (c.error == 0 && c.new_physend > c.physend && c.extsize != 0) {
      const Bytes bytes = read_file(path("grow.dat"));
      EXPECT_TRUE(all_bytes_are(bytes, c.physend + 1, c.new_physend, 0xFF));
      EXPECT_EQ(bytes.size(), c.new_physend + 1);
    }
    // A skipped gap is marked as free room: 0xFDFD, its length and a zero. From 542 to a start at
    // 1024 the length is 1024 - 542 - 1 = 481.
    if (c.alignment != 0 && c.start != c.numrec + 1) {
      const Bytes bytes = read_file(path("grow.dat"));
      EXPECT_EQ(get16(bytes, c.numrec + 1), 0xFDFD);
      EXPECT_EQ(get32(bytes, c.numrec + 3), c.start - c.numrec - 1);
      EXPECT_EQ(get32(bytes, c.numrec + 7), 0u);
    }
    // The invented ends, up to 0xFFFFFFF0, are replaced before the file is deleted.
    file.header.numrec = file.header.physend = 511;
    ASSERT_EQ(LOCDELFIL(3), 0);
  }
}

TEST_F(FileIoTest, ExtendFileFailures) {
  ASSERT_EQ(LOCCREDAT(3, path("grow.dat").c_str(), 30, 1024, 0x0800 | 0x0004), 0);
  FileControlBlock& file = slot(3);
  // A full disk refuses the space: the ends stay where they were, the platform's cause is
  // kept, and the same request succeeds once there is room.
  faults_.disk_space = 100;
  EXPECT_EQ(molbawin::extend_file(file, 31, 0), 0u);
  EXPECT_EQ(ERRMOLBA(), 37);
  EXPECT_EQ(SIOMOLBA(), platform::kDosDiskFull);
  EXPECT_EQ(file.header.numrec, 511u);
  EXPECT_EQ(file.header.physend, 511u);
  faults_.disk_space.reset();
  EXPECT_EQ(molbawin::extend_file(file, 31, 0), 512u);
  EXPECT_EQ(ERRMOLBA(), 0);
  EXPECT_EQ(file.header.physend, 1023u);
  // Lowering physend to 542 forces the next request to grow the file; with 1023 its 100 bytes
  // would fit and no commit would be tried.
  file.header.numrec = file.header.physend = 542;
  // A failed commit refuses the space.
  faults_.commit_failure.times = 1;
  EXPECT_EQ(molbawin::extend_file(file, 100, 0), 0u);
  EXPECT_EQ(ERRMOLBA(), 49);
  EXPECT_EQ(SIOMOLBA(), 29);
  // Transaction mode 0x0020 leaves extensions uncommitted.
  file.header.filmod |= 0x0020;
  const int commits = faults_.calls.commits;
  // With both ends at 1023 the request must grow the file again, so an unchanged commit count is
  // due to the mode alone.
  file.header.numrec = file.header.physend = 1023;
  EXPECT_EQ(molbawin::extend_file(file, 100, 0), 1024u);
  EXPECT_EQ(faults_.calls.commits, commits);
  file.header.filmod &= ~0x0020;
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
}

// Ring operations against a std::list of the same links.
TEST(RingTest, MatchesAListUnderRandomMoves) {
  constexpr int kLinks = 8;
  molbawin::RingLink sentinel;
  molbawin::ring_init(sentinel);
  molbawin::RingLink links[kLinks];
  std::list<int> model;
  // The fixed seed repeats the same moves in each run, so a reported step can be reproduced.
  std::mt19937 random(7);
  for (int step = 0; step < 5000; ++step) {
    const int i = static_cast<int>(random() % kLinks);
    // The model forgets the link first because both insert functions move a link that is already
    // in the ring.
    model.remove(i);
    switch (random() % 3) {
      case 0:
        molbawin::ring_insert_after(sentinel, links[i]);
        model.push_front(i);
        break;
      case 1:
        // The ring is closed, so the place before the sentinel is the end of the list.
        molbawin::ring_insert_before(sentinel, links[i]);
        model.push_back(i);
        break;
      default:
        // The link may already be outside the ring, so unlinking twice must do no harm.
        molbawin::ring_unlink(links[i]);
        EXPECT_FALSE(links[i].linked());
        break;
    }
    std::list<int> seen;
    for (molbawin::RingLink* link = sentinel.next; link != &sentinel; link = link->next) {
      // Checking prev at each step tests the backward chain too, and the assertion stops the walk
      // at the first broken link.
      ASSERT_EQ(link->next->prev, link);
      seen.push_back(static_cast<int>(link - links));
    }
    ASSERT_EQ(seen, model) << "step " << step;
  }
}

TEST(HeaderImageTest, EveryByteIsAFieldAndSurvivesARoundTrip) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    molbawin::HeaderImage image;
    for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
    ASSERT_EQ(molbawin::encode_header(molbawin::decode_header(image.data())), image);
  }
  // A round trip would not notice two fields of equal size exchanged in both directions, so fixed
  // values pin the offsets and the low-byte-first order: 0x04030201 becomes 1, 2, 3, 4 from byte
  // 8.
  molbawin::FileHeader header;
  header.numrec = 0x04030201;
  header.filmod = 0x0605;
  header.openmark = 0x07;
  header.updcount = 0x0B0A0908;
  const molbawin::HeaderImage image = molbawin::encode_header(header);
  EXPECT_EQ(Bytes(image.begin() + 8, image.begin() + 12), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Bytes(image.begin() + 48, image.begin() + 50), (Bytes{5, 6}));
  EXPECT_EQ(image[56], 7);
  EXPECT_EQ(Bytes(image.begin() + 108, image.begin() + 112), (Bytes{8, 9, 10, 11}));
}

}  // namespace
}  // namespace file_layer_test
