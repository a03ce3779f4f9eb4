/*
 * Rewrites cp1252 control text byte by byte, either changing case by the edit's style bits or
 * dropping the '&' marks of mnemonics.
 */
#include "platform/ui/edit_case.h"

#include "platform/kernel/cp1252.h"
#include "platform/ui/messages.h"

namespace platform::ui {

std::string apply_edit_case(std::uint32_t edit_style, std::string_view cp1252) {
  std::string text(cp1252);
  if ((edit_style & kEsUppercase) != 0) {
    for (char& byte : text) byte = static_cast<char>(ansi_upper(static_cast<unsigned char>(byte)));
  } else if ((edit_style & kEsLowercase) != 0) {
    for (char& byte : text) byte = static_cast<char>(ansi_lower(static_cast<unsigned char>(byte)));
  }
  return text;
}

std::string strip_mnemonic_prefixes(std::string_view cp1252) {
  std::string shown;
  shown.reserve(cp1252.size());
  for (std::size_t at = 0; at < cp1252.size(); ++at) {
    if (cp1252[at] == '&') {
      // A lone '&' at the very end marks nothing and is dropped; in "a&&b" the first '&' is
      // skipped and the second copied, giving "a&b".
      if (at + 1 == cp1252.size()) break;
      ++at;
    }
    shown.push_back(cp1252[at]);
  }
  return shown;
}

}  // namespace platform::ui
