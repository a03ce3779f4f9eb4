// UTF-8 into cp1252, the system's text encoding, for text that arrives from the edges
// (source literals, the command line, imported files).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlino::engine {

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// The cp1252 byte of a code point; nullopt when cp1252 has none.
std::optional<unsigned char> Cp1252ByteOf(char32_t code_point);

// nullopt when the text is not valid UTF-8 or holds a character cp1252 cannot represent.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace parlino::engine
