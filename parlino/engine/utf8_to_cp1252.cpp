/*
 * Converts strictly and in two passes: the whole text is decoded to code points, then each code
 * point is looked up as a single cp1252 byte. The first malformed sequence or unmappable character
 * discards everything, so a caller gets a complete conversion or nullopt, never a part. An empty
 * text is valid and gives an empty string.
 */
#include "parlino/engine/utf8_to_cp1252.h"

#include <cstdint>

#include "platform/kernel/cp1252.h"

namespace parlino::engine {
namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. False on a malformed sequence.
bool DecodeOne(std::string_view text, std::size_t& i, char32_t& code_point) {
  // The caller guarantees i < text.size(). On failure i stays where it was, and code_point may
  // hold a partial value.
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  if (lead < 0x80) {
    code_point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    code_point = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    code_point = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    code_point = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // Written as a subtraction, which cannot go below zero because i is inside the text; it keeps
  // the loop from reading past the end.
  if (text.size() - i - 1 < extra) return false;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, the
    // euro sign.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Indexed by the number of continuation bytes: the smallest value that needs that length. C0 80
  // decodes to 0, below 0x80, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code_point < kSmallest[extra] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return false;
  }
  i += extra + 1;
  return true;
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
  std::u32string result;
  result.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code_point = 0;
    if (!DecodeOne(utf8, i, code_point)) return std::nullopt;
    result.push_back(code_point);
  }
  return result;
}

std::optional<unsigned char> Cp1252ByteOf(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  // Bytes from 0x80 up do not all equal their code points, so the table is searched backwards:
  // 0x20AC is found at byte 0x80.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (platform::cp1252_to_unicode(static_cast<unsigned char>(byte)) == code_point) {
      return static_cast<unsigned char>(byte);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
  const auto code_points = DecodeUtf8(utf8);
  if (!code_points) return std::nullopt;
  std::string result;
  result.reserve(code_points->size());
  for (const char32_t code_point : *code_points) {
    const auto byte = Cp1252ByteOf(code_point);
    if (!byte) return std::nullopt;
    result.push_back(static_cast<char>(*byte));
  }
  return result;
}

}  // namespace parlino::engine
