/*
 * Checks the byte layout of a user record header, the cutting of keys to the header's 50 bytes,
 * and that a built record expands to the same header and text. The layout test uses literal
 * offsets, so moving a field fails it even when encoder and decoder still agree.
 */
#include "parlino/dataset/user_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace parlino::dataset {
namespace {

TEST(UserRecord, HeaderFieldsLandAtTheirOffsets) {
  UserRecordHeader header;
  header.key = HeaderKeyFrom(std::span<const char>("mcDonald   ", 11));
  // The two bytes of each number differ, so a wrong byte order shows: 0x0201 must be stored as 01
  // at 50 and 02 at 51.
  header.buildTag = 0x0201;
  header.capitalCount = 0x0403;
  const auto image = EncodeUserRecordHeader(header);
  EXPECT_EQ(0, std::memcmp(image.data(), "mcDonald   ", 11));
  for (std::size_t i = 11; i < 50; ++i) EXPECT_EQ(0, image[i]) << i;
  EXPECT_EQ(0x01, image[50]);
  EXPECT_EQ(0x02, image[51]);
  // This range takes in the checksum field at 52 to 55, which the encoder leaves zero for
  // BuildUserRecord to fill.
  for (std::size_t i = 52; i < 68; ++i) EXPECT_EQ(0, image[i]) << i;
  EXPECT_EQ(0x03, image[68]);
  EXPECT_EQ(0x04, image[69]);
  EXPECT_EQ(0, image[70]);
  EXPECT_EQ(0, image[71]);
  EXPECT_EQ(header, DecodeUserRecordHeader(image));
}

TEST(UserRecord, TheHeaderKeyStopsAtANulAndAtFiftyBytes) {
  const std::string found = std::string(60, 'k');
  const auto cut = HeaderKeyFrom(std::span<const char>(found.data(), found.size()));
  EXPECT_EQ(std::string(50, 'k'), std::string(cut.data(), cut.size()));
  const char withNul[] = {'a', 'b', '\0', 'c'};
  const auto stopped = HeaderKeyFrom(withNul);
  EXPECT_EQ('b', stopped[1]);
  EXPECT_EQ('\0', stopped[2]);
  EXPECT_EQ('\0', stopped[3]);
}

TEST(UserRecord, ARecordStartsWithItsMarkAndExpandsBackExactly) {
  UserRecordHeader header;
  header.key = HeaderKeyFrom(std::span<const char>("house", 5));
  header.buildTag = 1;
  const std::string texts[] = {"x", "mein Haus\r\nGeb\xE4ude", std::string(30999, 'a')};
  for (const std::string& text : texts) {
    const auto record = BuildUserRecord(header, text);
    ASSERT_TRUE(record.has_value()) << text.size();
    EXPECT_EQ(0, std::memcmp(record->data(), "$+$\0", 4));
    const ExpandedUserRecord back = ExpandUserRecord(*record);
    ASSERT_EQ(UserRecordStatus::ok, back.status);
    EXPECT_EQ(text, back.text);
    EXPECT_EQ(header, back.header);
  }
  // A run of one letter packs well, so the refusal comes from the length limit, one byte above the
  // longest text accepted before.
  EXPECT_FALSE(BuildUserRecord(header, std::string(31000, 'a')).has_value());
}

}  // namespace
}  // namespace parlino::dataset
