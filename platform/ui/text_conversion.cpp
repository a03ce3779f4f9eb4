/*
 * Converts one UTF-8 sequence per step into exactly one cp1252 byte, so the reserved size is
 * enough.
 */
#include "platform/ui/text_conversion.h"

#include "platform/kernel/cp1252.h"
#include "platform/kernel/utf8.h"

namespace platform::ui {

std::string utf8_to_cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = read_utf8(utf8, at);
    if (!sequence.valid) {
      out.push_back(utf8[at]);
      ++at;
      continue;
    }
    // For example, the two bytes C3 A9 (é) become the single byte E9.
    out.push_back(static_cast<char>(cp1252_byte_of(sequence.code_point).value_or('?')));
    at += sequence.length;
  }
  return out;
}

}  // namespace platform::ui
