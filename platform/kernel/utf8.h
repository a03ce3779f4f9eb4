// UTF-8, the encoding of the system's edges (terminal, source files, Qt, host file names):
// decoding with or without tolerance of damage, and encoding. The system's own text is
// cp1252 (cp1252.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a lenient reader puts for a sequence that is no valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One sequence at text[at] (at < text.size()). length: the bytes it takes: 1 for a byte
// that cannot lead, the bytes up to the first that does not continue when it is cut short,
// else the whole sequence. valid: false for those and for overlong forms, surrogates and
// values beyond U+10FFFF.
struct Utf8Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool valid = false;
};
Utf8Sequence read_utf8(std::string_view text, std::size_t at);

// The next code point, at advanced past it; kReplacementCharacter for an invalid sequence.
char32_t next_code_point(std::string_view text, std::size_t& at);

// The code points of a text; nullopt when it is not valid UTF-8.
std::optional<std::u32string> decode_utf8(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform
