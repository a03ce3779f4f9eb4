#include "platform/ui/text_conversion.h"

#include <optional>

#include "platform/kernel/cp1252.h"

namespace platform::ui {
namespace {

// The length of the UTF-8 sequence at text[at] and its code point; 0 when it is not one.
std::size_t decode_one(std::string_view text, std::size_t at, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  code_point = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0u) != 0x80u) return 0;
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  return length;
}

}  // namespace

std::optional<unsigned char> cp1252_byte_of(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<unsigned char>(code_point);
  for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
    if (cp1252_to_unicode(static_cast<unsigned char>(byte)) == code_point) return static_cast<unsigned char>(byte);
  }
  return std::nullopt;
}

std::string utf8_to_cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code_point = 0;
    const std::size_t length = decode_one(utf8, at, code_point);
    if (length == 0) {
      out.push_back(utf8[at]);
      ++at;
      continue;
    }
    out.push_back(static_cast<char>(cp1252_byte_of(code_point).value_or('?')));
    at += length;
  }
  return out;
}

}  // namespace platform::ui
