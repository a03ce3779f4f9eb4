// Text at the command line's edges: the system's cp1252 bytes to UTF-8 for terminals and
// files, and back. Entry texts carry phonetic codes, shown as the IPA symbols they stand
// for; keywords are plain cp1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlino::cli {

std::string KeywordToUtf8(std::string_view cp1252);
// UTF-8 text with every control character (C0, DEL, C1; ESC among them) written as \xNN, so
// that echoing arguments, keywords or file contents cannot drive the terminal.
std::string EscapedForTerminal(std::string_view utf8);
// A keyword as a message shows it: UTF-8, control characters escaped.
std::string ShownKeyword(std::string_view cp1252);
// Phonetic codes become their IPA symbols; line breaks CR LF become LF.
std::string EntryTextToUtf8(std::string_view cp1252);

// nullopt when the text is not UTF-8 or holds a character the system cannot store.
std::optional<std::string> KeywordFromUtf8(std::string_view utf8);
// IPA symbols become their phonetic codes; LF becomes CR LF as the entry pane has it.
std::optional<std::string> EntryTextFromUtf8(std::string_view utf8);

// Line breaks of stored bytes (--raw input): LF becomes CR LF, CR LF stays.
std::string WithPaneLineBreaks(std::string_view text);

}  // namespace parlino::cli
