// cp1252, the text inside the system, from the UTF-8 of source literals (templates, menus).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

// The cp1252 byte of a code point (the undefined bytes as U+0081 ...), nullopt when it has none.
std::optional<unsigned char> cp1252_byte_of(char32_t code_point);

// Characters cp1252 lacks become '?'; invalid UTF-8 bytes are taken as cp1252 bytes.
std::string utf8_to_cp1252(std::string_view utf8);

}  // namespace platform::ui
