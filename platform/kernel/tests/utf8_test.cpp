/*
 * Checks the UTF-8 functions against one table of whole and damaged sequences, then the conversion
 * to cp1252 and back. Each row goes through the reader, the stepping function and the full
 * decoder, so these must agree on how long a sequence is and whether it is valid.
 */
#include "platform/kernel/utf8.h"

#include <gtest/gtest.h>

#include "platform/kernel/cp1252.h"

namespace platform {
namespace {

TEST(Utf8, EachSequenceTakesItsBytesAndDamageTakesWhatARereadingMustSkip) {
  struct Case {
    std::string text;
    char32_t code_point;
    // Counts the bytes to step over, for damaged text too. It is never 0, or a reading loop would
    // stand still.
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"a", U'a', 1, true},
      {"\xC3\xA4", U'ä', 2, true},
      {"\xE2\x82\xAC", U'€', 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\x80x", 0, 1, false},        // a continuation byte cannot lead
      {"\xF8\x80", 0, 1, false},     // nor can a five-byte lead
      {"\xE2\x82x", 0, 2, false},    // cut short by a byte that does not continue
      {"\xE2\x82", 0, 2, false},     // cut short by the end of the text
      {"\xC0\xAF", 0x2F, 2, false},  // overlong
      {"\xED\xA0\x80", 0xD800, 3, false},
      {"\xF4\x90\x80\x80", 0x110000, 4, false},
  };
  for (const Case& c : cases) {
    const Utf8Sequence sequence = read_utf8(c.text, 0);
    EXPECT_EQ(c.length, sequence.length) << c.text;
    EXPECT_EQ(c.valid, sequence.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(c.code_point, sequence.code_point) << c.text;
    }
    std::size_t at = 0;
    EXPECT_EQ(c.valid ? c.code_point : kReplacementCharacter, next_code_point(c.text, at)) << c.text;
    EXPECT_EQ(c.length, at) << c.text;
    // Cut to the sequence itself, so the x that follows in some rows plays no part.
    EXPECT_EQ(c.valid, decode_utf8(c.text.substr(0, c.length)).has_value()) << c.text;
    if (c.valid) {
      // Encoding a valid code point must give back exactly the bytes it was read from.
      std::string encoded;
      append_utf8(encoded, c.code_point);
      EXPECT_EQ(c.text, encoded);
    }
  }
}

TEST(Utf8, Cp1252TakesWhatItHoldsAndRefusesTheRest) {
  EXPECT_EQ(std::optional<std::string>("H\xE4user \x80 \x85"), utf8_to_cp1252("Häuser € …"));
  EXPECT_FALSE(utf8_to_cp1252("\xC3").has_value());  // not UTF-8
  EXPECT_FALSE(utf8_to_cp1252("ő").has_value());     // not in cp1252
  // Covers bytes such as 0x81, to which cp1252 assigns no character: they too must survive the
  // round trip.
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const auto c = static_cast<unsigned char>(byte);
    EXPECT_EQ(std::optional<unsigned char>(c), cp1252_byte_of(cp1252_to_unicode(c))) << byte;
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(std::optional<std::string>(one), utf8_to_cp1252(cp1252_to_utf8(one))) << byte;
  }
}

}  // namespace
}  // namespace platform
