/*
 * Guards the phonetic table against changes that would make encoding ambiguous or take codes away
 * from ordinary text. The tests go through the public lookups in both directions.
 */
#include <gtest/gtest.h>

#include <set>

#include "parlino/phonetic/phonetic.h"

namespace parlino::phonetic {
namespace {

TEST(Phonetic, TableIsABijection) {
  std::set<char32_t> symbols;
  std::set<std::uint8_t> codes;
  // A duplicate would break the round trip: CodeOfSymbol returns the first entry that matches,
  // while the reverse array keeps the last one written for a code.
  for (const PhoneticSymbol& entry : PhoneticTable()) {
    EXPECT_TRUE(symbols.insert(entry.ipa).second) << std::hex << static_cast<unsigned>(entry.ipa);
    EXPECT_TRUE(codes.insert(entry.code).second) << std::hex << static_cast<unsigned>(entry.code);
    EXPECT_EQ(entry.code, CodeOfSymbol(entry.ipa));
    EXPECT_EQ(entry.ipa, SymbolOfCode(entry.code));
  }
}

TEST(Phonetic, CodesLeaveTextCharactersAlone) {
  // Letters, digits, punctuation and what German and English entries contain.
  for (unsigned code = 0; code < 0x80; ++code) EXPECT_FALSE(IsPhoneticCode(static_cast<std::uint8_t>(code)));
  // Bytes that entry texts use as themselves; giving one to a symbol would make that character
  // appear as an IPA glyph.
  const std::uint8_t cp1252Kept[] = {0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, 0xE9, 0xE8, 0xEA, 0xE0, 0xE1, 0xE2,
                                     0xE7, 0xF1, 0xF8, 0xE5, 0xE6, 0x9C, 0xF0, 0x80, 0x84, 0x93, 0x94, 0x91, 0x92,
                                     0x96, 0x97, 0x85, 0x95, 0xA7, 0xB0, 0xB2, 0xB3, 0xBD, 0xD7, 0xA3, 0xB5};
  for (std::uint8_t code : cp1252Kept) EXPECT_FALSE(IsPhoneticCode(code)) << std::hex << unsigned(code);
}

TEST(Phonetic, SymbolsThatCp1252HoldsAreNotListed) {
  // No value means that the character has no substitute code in the table.
  for (char32_t held : {U'æ', U'ç', U'ð', U'ø', U'œ', U'a', U'z'}) EXPECT_FALSE(CodeOfSymbol(held).has_value());
  EXPECT_EQ(std::optional<std::uint8_t>(0x88), CodeOfSymbol(U'\u02C8'));
  EXPECT_EQ(std::optional<std::uint8_t>(0x83), CodeOfSymbol(U'\u0283'));
}

}  // namespace
}  // namespace parlino::phonetic
