#include "parlino/phonetic/phonetic.h"

#include <array>

namespace parlino::phonetic {
namespace {

// Where a code resembles its symbol it was chosen for that (ˆ for the stress mark, ¸ for
// the secondary stress below the line, ˜ for nasality, ƒ for ʃ, þ for θ, ž for ʒ), so
// that a text shown in an ordinary font stays guessable.
constexpr std::array<PhoneticSymbol, 25> kTable{{
    {U'\u02C8', 0x88},  // ˈ primary stress      -> ˆ
    {U'\u02CC', 0xB8},  // ˌ secondary stress    -> ¸
    {U'\u02D0', 0xB7},  // ː long                -> ·
    {U'\u0303', 0x98},  // ◌̃ nasal (combining)   -> ˜
    {U'\u0283', 0x83},  // ʃ                     -> ƒ
    {U'\u0292', 0x9E},  // ʒ                     -> ž
    {U'\u03B8', 0xFE},  // θ                     -> þ
    {U'\u0259', 0x81},  // ə
    {U'\u026A', 0x8D},  // ɪ
    {U'\u025B', 0x8F},  // ɛ
    {U'\u028A', 0x90},  // ʊ
    {U'\u027E', 0x9D},  // ɾ
    {U'\u0279', 0x86},  // ɹ                     -> †
    {U'\u0261', 0x87},  // ɡ                     -> ‡
    {U'\u014B', 0x89},  // ŋ                     -> ‰
    {U'\u0254', 0x8B},  // ɔ                     -> ‹
    {U'\u025C', 0x9B},  // ɜ                     -> ›
    {U'\u0251', 0x8A},  // ɑ                     -> Š
    {U'\u0252', 0x9A},  // ɒ                     -> š
    {U'\u028C', 0x9F},  // ʌ                     -> Ÿ
    {U'\u0250', 0x8E},  // ɐ                     -> Ž
    {U'\u026C', 0xA4},  // ɬ                     -> ¤
    {U'\u02B2', 0xAA},  // ʲ palatalised         -> ª
    {U'\u0263', 0xA6},  // ɣ                     -> ¦
    {U'\u0294', 0xAC},  // ʔ glottal stop        -> ¬
}};

constexpr std::array<char32_t, 256> BuildSymbolOfCode() {
  std::array<char32_t, 256> symbols{};
  for (const PhoneticSymbol& entry : kTable) symbols[entry.code] = entry.ipa;
  return symbols;
}

constexpr std::array<char32_t, 256> kSymbolOfCode = BuildSymbolOfCode();

}  // namespace

std::span<const PhoneticSymbol> PhoneticTable() { return kTable; }

std::optional<std::uint8_t> CodeOfSymbol(char32_t ipa) {
  for (const PhoneticSymbol& entry : kTable) {
    if (entry.ipa == ipa) return entry.code;
  }
  return std::nullopt;
}

std::optional<char32_t> SymbolOfCode(std::uint8_t code) {
  if (kSymbolOfCode[code] == 0) return std::nullopt;
  return kSymbolOfCode[code];
}

}  // namespace parlino::phonetic
