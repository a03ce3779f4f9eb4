// The phonetic encoding: which cp1252 code stands for which IPA symbol in entry texts.
// Entry texts are shown in the phonetic font, which draws these codes as IPA glyphs; the
// builder encodes transcriptions with this table, the command line decodes them for
// terminals, and the font generator draws from it. IPA symbols that cp1252 already holds
// (æ, ç, ð, ø, œ and the plain letters) keep their own codes and are not listed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace parlino::phonetic {

struct PhoneticSymbol {
  char32_t ipa;       // the IPA code point
  std::uint8_t code;  // the cp1252 byte that stands for it
};

// Every IPA symbol of the dictionary sources that cp1252 lacks, with its code. The codes
// are ones German and English text does not need: the five unassigned cp1252 bytes and
// rare signs and letters (ƒ † ‡ ˆ ‰ ‹ › ˜ Š š Ž ž Ÿ ¤ ¦ ª ¬ · ¸ þ). Text characters that
// share a code with a symbol are transliterated by the builder (š -> s, þ -> th).
std::span<const PhoneticSymbol> PhoneticTable();

std::optional<std::uint8_t> CodeOfSymbol(char32_t ipa);
std::optional<char32_t> SymbolOfCode(std::uint8_t code);

inline bool IsPhoneticCode(std::uint8_t code) { return SymbolOfCode(code).has_value(); }

}  // namespace parlino::phonetic
