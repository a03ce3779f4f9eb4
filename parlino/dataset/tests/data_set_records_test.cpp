/*
 * Pins the data set's file formats: the offset record's byte layout, the file names of each
 * direction, and the length field and framing of text blocks. Layouts are compared with literal
 * bytes as well as by round trip, since a round trip alone would miss an error made the same way
 * in both directions. The tests share no state and touch no files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "parlino/dataset/block_frame.h"
#include "parlino/dataset/file_names.h"
#include "parlino/dataset/offset_record.h"

namespace parlino::dataset {
namespace {

// The bytes of the image all differ, so a swapped field or a wrong byte order shows up in the
// comparison.
TEST(OffsetRecord, FieldsLandAtTheirOffsetsLittleEndian) {
  OffsetRecord record;
  record.rec = 0x04030201;
  record.block = 0x08070605;
  record.dim = 0x0C0B0A09;
  record.state = EntryState::shipped;
  record.reserved = 0x7F;
  record.lookupCount = 0x0F0E;
  record.buildTag = 0x1110;
  record.userRecord = 0x15141312;
  record.lastLookup = 0x19181716;
  record.capitalCount = 0x1B1A;
  const std::uint8_t expected[kOffsetRecordSize] = {1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
                                                    11,   12,   'N',  0x7F, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13,
                                                    0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B};
  const OffsetRecordImage image = EncodeOffsetRecord(record);
  EXPECT_EQ(0, std::memcmp(image.data(), expected, kOffsetRecordSize));
  EXPECT_EQ(record, DecodeOffsetRecord(image));
}

// The pattern puts arbitrary values into the state byte too: seed 1 gives 31 + 12 * 97 = 1195,
// which is stored as 171 and is none of the named states. It must come back unchanged.
TEST(OffsetRecord, EveryImageDecodesAndEncodesBackUnchanged) {
  OffsetRecordImage image;
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    for (std::size_t i = 0; i < image.size(); ++i)
      image[i] = static_cast<std::uint8_t>(seed * 31 + i * 97 + (seed >> 3));
    EXPECT_EQ(image, EncodeOffsetRecord(DecodeOffsetRecord(image)));
  }
}

TEST(OffsetRecord, PositionOfRecordNumber) {
  EXPECT_EQ(0u, OffsetRecordPosition(1));
  EXPECT_EQ(28u, OffsetRecordPosition(2));
  // The product does not fit in 32 bits, so this fails if the position is computed in the width of
  // the record number.
  EXPECT_EQ(0xFFFFFFFEull * 28, OffsetRecordPosition(0xFFFFFFFF));
}

TEST(DataSetFiles, NamesPerDirection) {
  const DataSetFileNames en = FileNamesOf(Direction::englishGerman);
  EXPECT_EQ("\\engdeu.idx", en.keywordIndex);
  EXPECT_EQ("\\atxoffe.dat", en.offsetFile);
  EXPECT_EQ("\\engdeu.atx", en.entryTextFile);
  EXPECT_EQ("\\engdeu.dic", en.userRecordFile);
  const DataSetFileNames de = FileNamesOf(Direction::germanEnglish);
  EXPECT_EQ("\\deueng.idx", de.keywordIndex);
  EXPECT_EQ("\\atxoffd.dat", de.offsetFile);
  EXPECT_EQ("\\deueng.atx", de.entryTextFile);
  EXPECT_EQ("\\deueng.dic", de.userRecordFile);
  EXPECT_EQ("C:\\DICT\\engdeu.idx", DataSetPath("C:\\DICT", en.keywordIndex));
}

// Takes six characters and the terminator, and copies only the six, as the field in the file has
// no terminator.
std::int32_t parse(const char (&text)[7]) {
  std::array<std::uint8_t, kBlockLengthFieldSize> field;
  std::memcpy(field.data(), text, field.size());
  return ParseBlockLength(field);
}

// A sign uses up one of the six bytes, so "+31000" has room for just five digits. Digits end at
// the first other character: "12 34 " gives 12, and " - 5  " gives 0 because a space follows the
// sign.
TEST(BlockLength, ParsesAsTheReaderTakesIt) {
  struct Case {
    const char text[7];
    std::int32_t value;
  } cases[] = {
      {"   512", 512}, {"000512", 512}, {"\t 512x", 512}, {"+31000", 31000},  {"-12   ", -12},
      {"      ", 0},   {"abc123", 0},   {"12 34 ", 12},   {"999999", 999999}, {" - 5  ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, parse(c.text)) << '"' << c.text << '"';
}

TEST(BlockLength, FormatsEveryLengthSoItParsesBack) {
  for (std::int32_t length = 1; length <= kMaxBlockStreamLength; ++length) {
    // ASSERT ends the test at the first mismatch; a broken formatter could otherwise report up to
    // 31000 failures.
    ASSERT_EQ(length, ParseBlockLength(FormatBlockLength(length)));
  }
  const auto field = FormatBlockLength(512);
  EXPECT_EQ(0, std::memcmp(field.data(), "   512", 6));
}

TEST(BlockFrame, WrittenFrameReadsBack) {
  // The leading byte shows that the frame is appended and not written over what is there, and puts
  // the block at position 1.
  std::vector<std::uint8_t> file = {'x'};
  const std::vector<std::uint8_t> stream = {9, 8, 7, 6, 5};
  AppendBlockFrame(file, stream);
  file.push_back(0xEE);  // the next block's bytes follow directly
  std::span<const std::uint8_t> read;
  ASSERT_EQ(BlockFrameStatus::ok, ReadBlockFrame(std::span(file).subspan(1), read));
  EXPECT_EQ(stream, std::vector<std::uint8_t>(read.begin(), read.end()));
}

// Covers both sides of the limits: 0, -1 and 31001 are bad lengths, a length of 3 with two bytes
// behind it is truncated, and a length of 2 with exactly two bytes is accepted. Three bytes in all
// are too few even for the length field.
TEST(BlockFrame, RefusesBadLengthsAndShortReads) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    BlockFrameStatus status;
  } cases[] = {
      {{'0', '0', '0', '0', '0', '0', 1}, BlockFrameStatus::badLength},
      {{' ', '3', '1', '0', '0', '1', 1}, BlockFrameStatus::badLength},
      {{' ', ' ', ' ', ' ', '-', '1', 1}, BlockFrameStatus::badLength},
      {{' ', ' ', ' ', ' ', ' ', '3', 1, 2}, BlockFrameStatus::truncated},
      {{' ', ' ', ' '}, BlockFrameStatus::truncated},
      {{' ', ' ', ' ', ' ', ' ', '2', 1, 2}, BlockFrameStatus::ok},
  };
  for (const Case& c : cases) {
    std::span<const std::uint8_t> stream;
    EXPECT_EQ(c.status, ReadBlockFrame(c.bytes, stream));
  }
}

}  // namespace
}  // namespace parlino::dataset
