// Windows-1252 ("ANSI"), the system's text encoding: case rules and the conversions that
// happen where its text meets the host (file names, terminal output).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ANSI rules: ASCII letters and the cp1252 letters (ä<->Ä, š<->Š, œ<->Œ, ž<->Ž, ÿ<->Ÿ ...).
// Bytes without a case partner (ß, digits, signs) are returned unchanged.
unsigned char ansi_upper(unsigned char byte);
unsigned char ansi_lower(unsigned char byte);
std::string ansi_upper(std::string_view text);
// The letters of the Windows character set: ASCII, ƒ Š Œ Ž š œ ž Ÿ ª µ º, and À to ÿ
// without × and ÷.
bool is_ansi_letter(unsigned char byte);

// The Unicode code point of a cp1252 byte; the five unassigned bytes map to U+0081 ... as
// their C1 namesakes, so every byte has one.
char32_t cp1252_to_unicode(unsigned char byte);
std::string cp1252_to_utf8(std::string_view text);

// The cp1252 byte of a code point; nullopt when cp1252 has none.
std::optional<unsigned char> cp1252_byte_of(char32_t code_point);
// nullopt when the text is not valid UTF-8 or holds a character cp1252 cannot represent.
std::optional<std::string> utf8_to_cp1252(std::string_view utf8);

// A host or system name as code points: its UTF-8 reading when it is valid UTF-8, else its
// cp1252 reading. Lets a cp1252 name find its UTF-8 spelling on disk and vice versa.
std::u32string decode_name(std::string_view name);

// Upper case of a code point of the cp1252 repertoire (others unchanged).
char32_t unicode_upper(char32_t code_point);

// Same name under ANSI case rules, whichever of the two encodings each side uses.
bool names_equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform
