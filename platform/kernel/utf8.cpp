/*
 * Reads and writes UTF-8. read_utf8 alone judges a sequence, and the other readers step on by the
 * length it reports. They differ in what they do with damage: one yields the replacement
 * character, one gives up the whole text, one just answers false.
 */
#include "platform/kernel/utf8.h"

namespace platform {

// The caller must keep at below the text's size, as the lead byte is read without a check.
Utf8Sequence read_utf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and is
  // therefore refused as overlong.
  char32_t minimum = 0;
  Utf8Sequence sequence;
  if (lead < 0x80) {
    return {lead, 1, true};
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, sequence.code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, sequence.code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, sequence.code_point = lead & 0x07, minimum = 0x10000;
  } else {
    return {0, 1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Reports only the bytes before the break. For E2 82 x that is 2, so the x is read next as a
    // character of its own.
    if (at + k >= text.size() || (byte(at + k) & 0xC0) != 0x80) return {0, k, false};
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, six bits at a time.
    sequence.code_point = (sequence.code_point << 6) | (byte(at + k) & 0x3F);
  }
  const char32_t cp = sequence.code_point;
  sequence.length = length;
  sequence.valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return sequence;
}

char32_t next_code_point(std::string_view text, std::size_t& at) {
  const Utf8Sequence sequence = read_utf8(text, at);
  at += sequence.length;
  return sequence.valid ? sequence.code_point : kReplacementCharacter;
}

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so this is always enough room.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence sequence = read_utf8(text, at);
    if (!sequence.valid) return std::nullopt;
    out += sequence.code_point;
    at += sequence.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence sequence = read_utf8(text, at);
    if (!sequence.valid) return false;
    at += sequence.length;
  }
  return true;
}

// Takes cp as given, without a validity check. For example, 0xF6 gives C3 from its upper bits and
// B6 from its lower six.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace platform
