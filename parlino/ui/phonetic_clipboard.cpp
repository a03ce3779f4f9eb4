/*
 * Converts clipboard text between the phonetic byte codes and Unicode, one character for one byte,
 * once InstallPhoneticClipboard has registered both directions.
 */
#include "parlino/ui/phonetic_clipboard.h"

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/services.h"

namespace parlino::ui {

void InstallPhoneticClipboard() {
  platform::ui::set_clipboard_text_conversion({PhoneticTextToUnicode, UnicodeToPhoneticText});
}

std::u32string PhoneticTextToUnicode(std::string_view cp1252) {
  std::u32string unicode;
  unicode.reserve(cp1252.size());
  for (const char byte : cp1252) {
    const auto code = static_cast<std::uint8_t>(byte);
    // The phonetic table goes first: a code it knows becomes its symbol, and only the others are
    // read as cp1252.
    unicode.push_back(phonetic::SymbolOfCode(code).value_or(platform::cp1252_to_unicode(code)));
  }
  return unicode;
}

std::string UnicodeToPhoneticText(std::u32string_view unicode) {
  std::string text;
  text.reserve(unicode.size());
  for (const char32_t symbol : unicode) {
    const auto code = phonetic::CodeOfSymbol(symbol);
    // A character found in neither table becomes a question mark, so the length is kept but the
    // character is lost.
    text.push_back(static_cast<char>(code ? *code : platform::cp1252_byte_of(symbol).value_or('?')));
  }
  return text;
}

}  // namespace parlino::ui
