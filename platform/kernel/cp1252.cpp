/*
 * Converts between cp1252, Unicode and UTF-8 and applies case rules to bytes and code points. The
 * table for 0x80 to 0x9F is the single source for both directions: cp1252_to_unicode indexes it,
 * and cp1252_byte_of searches through that function. Whole-text conversions go character by
 * character on top of these two. Name comparison decodes each side to code points, in both
 * encodings where possible, and compares them in upper case.
 */
#include "platform/kernel/cp1252.h"

#include <algorithm>
#include <array>

#include "platform/kernel/utf8.h"

namespace platform {
namespace {

// 0x80 ... 0x9F; the rest of the code page coincides with Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

namespace {

// Cannot fail, since every byte has a code point; the result has one element per byte.
std::u32string cp1252_reading(std::string_view name) {
  std::u32string out;
  out.reserve(name.size());
  for (char c : name) out += cp1252_to_unicode(static_cast<unsigned char>(c));
  return out;
}

// Comparing lengths first is enough because upper-casing here maps one code point to one.
bool equal_ignoring_case(const std::u32string& left, const std::u32string& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (unicode_upper(left[i]) != unicode_upper(right[i])) return false;
  }
  return true;
}

}  // namespace

char32_t unicode_upper(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  // Lower case lies 0x20 above upper case in this range, except that 0xF7 is the division sign and
  // would turn into the multiplication sign 0xD7.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  // These four have their capitals outside the regular offset: ÿ is U+00FF, but Ÿ is U+0178.
  switch (cp) {
    case 0x00FF:
      return 0x0178;
    case 0x0161:
      return 0x0160;
    case 0x0153:
      return 0x0152;
    case 0x017E:
      return 0x017D;
    default:
      return cp;
  }
}

// The byte counterpart of unicode_upper; the two must agree on which letters form pairs, though
// the values differ above ASCII: š is 0x9A here and U+0161 there.
unsigned char ansi_upper(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return byte - 0x20;
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return byte - 0x20;
  switch (byte) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
    default:
      return byte;
  }
}

// Also true for letters that the case functions leave alone, such as ƒ (0x83), ª (0xAA) and ß
// (0xDF).
bool is_ansi_letter(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) return true;
  switch (byte) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
  }
}

// Undoes ansi_upper for each pair; 0xD7 is left out as the multiplication sign, and 0xDF lies
// beyond the range because ß has no partner.
unsigned char ansi_lower(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return byte + 0x20;
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return byte + 0x20;
  switch (byte) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return byte;
  }
}

std::string ansi_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ansi_upper(static_cast<unsigned char>(c)));
  return out;
}

// Searches the upper half in order: U+20AC is found at once as 0x80, and U+00E4 at 0xE4. U+0080
// finds nothing, because byte 0x80 stands for the euro sign.
std::optional<unsigned char> cp1252_byte_of(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (cp1252_to_unicode(static_cast<unsigned char>(byte)) == code_point) return static_cast<unsigned char>(byte);
  }
  return std::nullopt;
}

// All or nothing: one character without a cp1252 byte discards the whole result, so callers never
// get shortened text. Empty input gives an empty string, not nullopt.
std::optional<std::string> utf8_to_cp1252(std::string_view utf8) {
  const auto code_points = decode_utf8(utf8);
  if (!code_points) return std::nullopt;
  std::string out;
  out.reserve(code_points->size());
  for (const char32_t code_point : *code_points) {
    const auto byte = cp1252_byte_of(code_point);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_utf8(out, cp1252_to_unicode(static_cast<unsigned char>(c)));
  return out;
}

// UTF-8 goes first because cp1252 accepts any bytes and would never leave it a turn; pure ASCII
// reads the same either way.
std::u32string decode_name(std::string_view name) {
  if (auto decoded = decode_utf8(name)) return std::move(*decoded);
  return cp1252_reading(name);
}

bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
  // A cp1252 name can happen to be valid UTF-8 (upper-casing "\xE3\x9A" gives the UTF-8
  // bytes of a letter): every reading of one side is tried against every reading of the other.
  const std::u32string a_cp1252 = cp1252_reading(a);
  const std::u32string b_cp1252 = cp1252_reading(b);
  // Settles ASCII names and pairs that are both cp1252 without looking at UTF-8.
  if (equal_ignoring_case(a_cp1252, b_cp1252)) return true;
  const bool a_utf8 = is_valid_utf8(a);
  const bool b_utf8 = is_valid_utf8(b);
  // Mixed pair: the bytes C3 A4 on one side read as ä and match the single byte C4, Ä, on the
  // other.
  if (a_utf8 && equal_ignoring_case(decode_name(a), b_cp1252)) return true;
  if (b_utf8 && equal_ignoring_case(a_cp1252, decode_name(b))) return true;
  // Both UTF-8: C3 A4 and C3 84 are ä and Ä, yet their cp1252 readings differ. The validity checks
  // matter, as decode_name would otherwise fall back to cp1252.
  return a_utf8 && b_utf8 && equal_ignoring_case(decode_name(a), decode_name(b));
}

}  // namespace platform
