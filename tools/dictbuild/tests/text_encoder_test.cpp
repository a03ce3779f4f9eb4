/*
 * Checks the encoder from three sides: fixed samples with their expected bytes, input it has to
 * count as unencodable, and a sweep over the cp1252 characters. The sweep guards the rule that
 * ties the encoder's tables together: a byte used for a phonetic symbol may not come out for an
 * ordinary text character.
 */
#include <gtest/gtest.h>

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/utf8.h"
#include "tools/dictbuild/text_encoder.h"

namespace parlino::dictbuild {
namespace {

TEST(TextEncoder, EncodesTextPhoneticsAndTransliterations) {
  // Some expected strings are split because a hex escape takes in every hex digit that follows:
  // \x88 and the letter a would merge into one escape.
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Haus", "Haus"},
      {"Äpfel ß ü", "\xC4pfel \xDF \xFC"},
      {"„Zitat“ – …", "\x84Zitat\x93 \x96 \x85"},
      {"/hˈaʊs/",
       "/h\x88"
       "a\x90s/"},
      {"ʃ θ ð æ ç", "\x83 \xFE \xF0 \xE6 \xE7"},
      {"Škoda žal", "Skoda zal"},
      {"Erdős Łódź",
       "Erd\xF6s L\xF3"
       "dz"},
      {"α-Strahl Ω", "alpha-Strahl Omega"},
      {"5′ 3″", "5' 3\""},
      {"\xC2\x85 \xC2\x96", "\x85 \x96"},  // C1 controls read as the cp1252 bytes they were
  };
  for (const Case& c : cases) {
    Unencodable missing;
    EXPECT_EQ(c.cp1252, EncodeCp1252(c.utf8, missing)) << c.utf8;
    EXPECT_EQ(0u, missing.count) << c.utf8;
  }
}

TEST(TextEncoder, CountsWhatItCannotEncode) {
  // The CJK character is valid but has no form in the target, so it is counted under its own code
  // point; the stray byte and the cut sequence both count under 0xFFFD.
  Unencodable missing;
  EXPECT_EQ("a?b?c?", EncodeCp1252("a\xE4\xB8\xAD"
                                   "b\xFF"
                                   "c\xE2\x82",
                                   missing));  // CJK, bad byte, cut sequence
  EXPECT_EQ(3u, missing.count);
  EXPECT_EQ(1u, missing.symbols[U'\u4E2D']);
  EXPECT_EQ(2u, missing.symbols[0xFFFD]);
  EXPECT_FALSE(EncodesCleanly("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(EncodesCleanly("\xC0\xAF"));      // an overlong slash
  EXPECT_TRUE(EncodesCleanly("plain"));
}

TEST(TextEncoder, NoTextCharacterLandsOnAPhoneticCode) {
  // Every character cp1252 holds must come out as bytes the phonetic font draws as text.
  for (unsigned code = 0x20; code < 0x100; ++code) {
    const char32_t unicode = platform::cp1252_to_unicode(static_cast<unsigned char>(code));
    // Bytes that cp1252 leaves unassigned come back as C1 code points and are no characters to
    // test.
    if (code == 0x7F || (unicode >= 0x80 && unicode <= 0x9F)) continue;  // DEL, unassigned
    std::string utf8;
    platform::append_utf8(utf8, unicode);
    Unencodable missing;
    const std::string encoded = EncodeCp1252(utf8, missing);
    EXPECT_EQ(0u, missing.count) << std::hex << code;
    // Each byte is checked because a transliteration may give several, as þ gives "th".
    for (const char byte : encoded) {
      EXPECT_FALSE(phonetic::IsPhoneticCode(static_cast<std::uint8_t>(byte))) << std::hex << code;
    }
  }
}

}  // namespace
}  // namespace parlino::dictbuild
