// Edits with the upper-case or lower-case style convert every text that enters them:
// typed, pasted, replaced or set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ui {

std::string apply_edit_case(std::uint32_t edit_style, std::string_view cp1252);

// The window text of a static control as shown: '&' marks the next character as the
// mnemonic and is not shown, "&&" shows one '&' (unless the control has kSsNoPrefix).
std::string strip_mnemonic_prefixes(std::string_view cp1252);

}  // namespace platform::ui
