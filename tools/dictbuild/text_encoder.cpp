/*
 * Turns UTF-8 into cp1252 entry text one code point at a time. AppendEncoded tries plain ASCII,
 * phonetic symbols, the remaining cp1252 characters, transliterations and finally misread C1
 * controls, and the first match wins, so this order decides what a character becomes. What matches
 * nowhere is written as a question mark and counted by EncodeCp1252. The two lookup tables are
 * built on first use and only read afterwards.
 */
#include "tools/dictbuild/text_encoder.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/utf8.h"

namespace parlino::dictbuild {
namespace {

// cp1252 bytes by code point, without the bytes the phonetic table took.
class Cp1252Table {
 public:
  // Leaving out the phonetic codes makes a character whose byte was taken fall through to the
  // transliterations. The byte 0xFE stands for θ, so þ, which cp1252 has there, is not found here
  // and becomes "th".
  Cp1252Table() {
    for (unsigned code = 0x20; code < 0x100; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      if (code == 0x7F || phonetic::IsPhoneticCode(byte)) continue;
      const char32_t unicode = platform::cp1252_to_unicode(byte);
      if (unicode >= 0x80 && unicode <= 0x9F) continue;  // unassigned in cp1252
      bytes_[unicode] = byte;
    }
    // The loop starts at the space, so the tab is added by hand. No other control character gets
    // in, newline included.
    bytes_[U'\t'] = '\t';
  }
  // Nothing is returned both for a character cp1252 lacks and for one whose byte a phonetic symbol
  // took; the caller goes on to the transliterations either way.
  std::optional<std::uint8_t> Find(char32_t unicode) const {
    const auto it = bytes_.find(unicode);
    if (it == bytes_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::unordered_map<char32_t, std::uint8_t> bytes_;
};

// The replacement is appended as it stands, without another pass through the encoder, so
// characters beyond ASCII have to be given as finished cp1252 bytes and must avoid the phonetic
// codes. An empty replacement drops the character without counting it as missing.
struct Transliteration {
  char32_t from;
  const char* to;  // cp1252 bytes
};

// Characters a German or English text writes differently when its alphabet lacks them.
// The letters that gave their codes to phonetic symbols come first.
constexpr Transliteration kTransliterations[] = {
    {U'š', "s"},         {U'Š', "S"},         {U'ž', "z"},        {U'Ž', "Z"},        {U'Ÿ', "Y"},
    {U'þ', "th"},        {U'Þ', "Th"},        {U'ƒ', "f"},        {U'ˆ', "^"},        {U'˜', "~"},
    {U'‰', "o/oo"},      {U'†', "+"},         {U'‡', "++"},       {U'‹', "<"},        {U'›', ">"},
    {U'¦', "|"},         {U'ª', "a"},         {U'¬', "-"},        {U'·', "."},        {U'¸', ","},
    {U'¤', ""},          {U'\u00A0', " "},    {U'\u2009', " "},   {U'\u202F', " "},   {U'\u200B', ""},
    {U'\uFEFF', ""},     {U'\u00AD', ""},     {U'\u2010', "-"},   {U'\u2011', "-"},   {U'\u2012', "-"},
    {U'\u2015', "\x97"}, {U'\u2212', "-"},    {U'\u2032', "'"},   {U'\u2033', "\""},  {U'\u2018', "\x91"},
    {U'\u2019', "\x92"}, {U'\u2039', "<"},    {U'\u2264', "<="},  {U'\u2265', ">="},  {U'\u2248', "~"},
    {U'\u2192', "->"},   {U'\u2190', "<-"},   {U'\u2153', "1/3"}, {U'\u2154', "2/3"}, {U'\u2215', "/"},
    {U'\u2219', "."},    {U'\u2022', "\x95"}, {U'ā', "a"},        {U'ă', "a"},        {U'ą', "a"},
    {U'Ā', "A"},         {U'Ă', "A"},         {U'Ą', "A"},        {U'ć', "c"},        {U'č', "c"},
    {U'ĉ', "c"},         {U'ċ', "c"},         {U'Ć', "C"},        {U'Č', "C"},        {U'ď', "d"},
    {U'đ', "d"},         {U'Ď', "D"},         {U'Đ', "D"},        {U'ē', "e"},        {U'ĕ', "e"},
    {U'ė', "e"},         {U'ę', "e"},         {U'ě', "e"},        {U'Ē', "E"},        {U'Ė', "E"},
    {U'Ę', "E"},         {U'Ě', "E"},         {U'ğ', "g"},        {U'ĝ', "g"},        {U'ġ', "g"},
    {U'ģ', "g"},         {U'Ğ', "G"},         {U'ĥ', "h"},        {U'ħ', "h"},        {U'ī', "i"},
    {U'ĭ', "i"},         {U'į', "i"},         {U'ı', "i"},        {U'ĩ', "i"},        {U'Ī', "I"},
    {U'İ', "I"},         {U'ĵ', "j"},         {U'ķ', "k"},        {U'ĺ', "l"},        {U'ļ', "l"},
    {U'ľ', "l"},         {U'ŀ', "l"},         {U'ł', "l"},        {U'Ł', "L"},        {U'Ľ', "L"},
    {U'ń', "n"},         {U'ņ', "n"},         {U'ň', "n"},        {U'Ń', "N"},        {U'Ň', "N"},
    {U'ō', "o"},         {U'ŏ', "o"},         {U'ő', "\xF6"},     {U'Ō', "O"},        {U'Ő', "\xD6"},
    {U'ŕ', "r"},         {U'ř', "r"},         {U'ŗ', "r"},        {U'Ř', "R"},        {U'ś', "s"},
    {U'ŝ', "s"},         {U'ş', "s"},         {U'ș', "s"},        {U'Ś', "S"},        {U'Ş', "S"},
    {U'Ș', "S"},         {U'ţ', "t"},         {U'ť', "t"},        {U'ț', "t"},        {U'ŧ', "t"},
    {U'Ţ', "T"},         {U'Ť', "T"},         {U'Ț', "T"},        {U'ū', "u"},        {U'ŭ', "u"},
    {U'ů', "u"},         {U'ű', "\xFC"},      {U'ų', "u"},        {U'ũ', "u"},        {U'Ū', "U"},
    {U'Ů', "U"},         {U'Ű', "\xDC"},      {U'ŵ', "w"},        {U'ŷ', "y"},        {U'ź', "z"},
    {U'ż', "z"},         {U'Ź', "Z"},         {U'Ż', "Z"},        {U'α', "alpha"},    {U'β', "beta"},
    {U'γ', "gamma"},     {U'δ', "delta"},     {U'ε', "epsilon"},  {U'ζ', "zeta"},     {U'η', "eta"},
    {U'ι', "iota"},      {U'κ', "kappa"},     {U'λ', "lambda"},   {U'μ', "\xB5"},     {U'ν', "nu"},
    {U'ξ', "xi"},        {U'ο', "omicron"},   {U'π', "pi"},       {U'ρ', "rho"},      {U'σ', "sigma"},
    {U'ς', "sigma"},     {U'τ', "tau"},       {U'υ', "upsilon"},  {U'φ', "phi"},      {U'χ', "chi"},
    {U'ψ', "psi"},       {U'ω', "omega"},     {U'Γ', "Gamma"},    {U'Δ', "Delta"},    {U'Θ', "Theta"},
    {U'Λ', "Lambda"},    {U'Π', "Pi"},        {U'Σ', "Sigma"},    {U'Φ', "Phi"},      {U'Ψ', "Psi"},
    {U'Ω', "Omega"},
};

const Cp1252Table& Table() {
  static const Cp1252Table table;
  return table;
}

const std::unordered_map<char32_t, std::string_view>& Transliterations() {
  static const std::unordered_map<char32_t, std::string_view> map = [] {
    std::unordered_map<char32_t, std::string_view> built;
    // emplace keeps the first entry when a character is listed twice, as U+2039 is. The views
    // point into string literals, so they stay valid as long as the map.
    for (const Transliteration& entry : kTransliterations) built.emplace(entry.from, entry.to);
    return built;
  }();
  return map;
}

// Appends the cp1252 form of one code point; false when there is none.
bool AppendEncoded(char32_t unicode, std::string& out) {
  // ASCII is settled before the phonetic lookup, so a plain letter keeps its own code inside a
  // pronunciation too.
  if (unicode >= 0x20 && unicode < 0x7F) {
    out += static_cast<char>(unicode);
    return true;
  }
  // Phonetic symbols come before cp1252 so that a shared byte has one meaning: ʃ becomes 0x83,
  // while ƒ, the cp1252 character of that byte, ends up as "f" further down.
  if (const auto code = phonetic::CodeOfSymbol(unicode)) {
    out += static_cast<char>(*code);
    return true;
  }
  if (const auto byte = Table().Find(unicode)) {
    out += static_cast<char>(*byte);
    return true;
  }
  if (const auto it = Transliterations().find(unicode); it != Transliterations().end()) {
    out += it->second;
    return true;
  }
  // C1 controls in a UTF-8 text are cp1252 bytes that were decoded as Latin-1 (an
  // ellipsis or a dash): read them as cp1252 again.
  if (unicode >= 0x80 && unicode <= 0x9F) {
    // U+0085 is looked up as byte 0x85, which is the ellipsis, and the second call finds that in
    // the table. One step is enough, because an assigned byte leads out of the C1 range; an
    // unassigned one maps to itself and is refused, which also keeps the call from repeating
    // forever.
    const char32_t meant = platform::cp1252_to_unicode(static_cast<unsigned char>(unicode));
    if (meant != unicode) return AppendEncoded(meant, out);
  }
  return false;
}

}  // namespace

// Counts are added to what missing already holds, so one Unencodable can gather the losses of many
// texts; pass a fresh one to judge a single text. next_code_point moves the position forward, also
// past bytes it cannot decode.
std::string EncodeCp1252(std::string_view utf8, Unencodable& missing) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t unicode = platform::next_code_point(utf8, at);
    // A replacement character is counted whether it came from bad bytes or stood in the text
    // itself.
    if (unicode == platform::kReplacementCharacter || !AppendEncoded(unicode, out)) {
      out += '?';
      ++missing.count;
      ++missing.symbols[unicode];
    }
  }
  return out;
}

bool EncodesCleanly(std::string_view utf8) {
  // The encoded text is thrown away and only the tally matters; an empty text passes.
  Unencodable missing;
  EncodeCp1252(utf8, missing);
  return missing.count == 0;
}

}  // namespace parlino::dictbuild
