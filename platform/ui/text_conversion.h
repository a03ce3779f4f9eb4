// cp1252, the text inside the system, from the UTF-8 of source literals (templates, menus).
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Characters cp1252 lacks become '?'; invalid UTF-8 bytes are taken as cp1252 bytes.
std::string utf8_to_cp1252(std::string_view utf8);

}  // namespace platform::ui
