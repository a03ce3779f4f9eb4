/*
 * Converts text between cp1252 and UTF-8 for the command line. Keywords go straight through the
 * platform's conversion, while entry texts are mapped character by character with the phonetic
 * table asked first, in both directions, so that the two mappings mirror each other. Line breaks
 * are changed along with entry texts: CR LF to LF on the way out, LF to CR LF on the way in.
 * Escaping of control characters is a separate step on UTF-8, which ShownKeyword applies after
 * converting.
 */
#include "terminal_text.h"

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/utf8.h"

namespace parlino::cli {

std::string KeywordToUtf8(std::string_view cp1252) { return platform::cp1252_to_utf8(cp1252); }

std::string EscapedForTerminal(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // C1 controls are U+0080..U+009F, escaped as their code point.
    const platform::Utf8Sequence sequence = platform::read_utf8(utf8, i);
    const bool c1 = sequence.valid && sequence.code_point >= 0x80 && sequence.code_point <= 0x9F;
    // A C1 control takes two bytes in UTF-8, so the second is skipped: C2 85 becomes \x85 once.
    if (c1) ++i;
    const unsigned code = c1 ? static_cast<unsigned>(sequence.code_point) : byte;
    if (c1 || code < 0x20 || code == 0x7F) {
      out += "\\x";
      // Two hex digits suffice, since an escaped code is at most 0x9F; ESC, 0x1B, gives \x1B.
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::string ShownKeyword(std::string_view cp1252) { return EscapedForTerminal(KeywordToUtf8(cp1252)); }

std::string EntryTextToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp1252[i]);
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (byte == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') continue;
    const auto ipa = phonetic::SymbolOfCode(byte);
    platform::append_utf8(out, ipa ? *ipa : platform::cp1252_to_unicode(byte));
  }
  return out;
}

std::optional<std::string> KeywordFromUtf8(std::string_view utf8) { return platform::utf8_to_cp1252(utf8); }

std::optional<std::string> EntryTextFromUtf8(std::string_view utf8) {
  const auto codePoints = platform::decode_utf8(utf8);
  if (!codePoints) return std::nullopt;
  std::string out;
  out.reserve(codePoints->size());
  for (const char32_t c : *codePoints) {
    // The phonetic table goes first: a symbol that both tables know must become the code that
    // EntryTextToUtf8 turns back into it.
    if (const auto code = phonetic::CodeOfSymbol(c)) {
      out.push_back(static_cast<char>(*code));
    } else if (const auto byte = platform::cp1252_byte_of(c)) {
      out.push_back(static_cast<char>(*byte));
    } else {
      return std::nullopt;
    }
  }
  return WithPaneLineBreaks(out);
}

std::string WithPaneLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks at the input, not at what was written, so "\n\n" becomes two CR LF pairs. Text that
    // already has CR LF comes back unchanged, and running it twice does no harm. The test for i ==
    // 0 keeps text[i - 1] in range.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace parlino::cli
