// UTF-8 into cp1252, the system's text encoding, for text that arrives from the edges
// (source literals, the command line, imported files).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlino::engine {

// nullopt when the text is not valid UTF-8 or holds a character cp1252 cannot represent.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace parlino::engine
