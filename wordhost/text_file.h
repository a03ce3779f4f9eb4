// Plain-text documents on disk: written as UTF-8; read as UTF-8 when they are valid UTF-8,
// else as Windows-1252 (files of the add-in's world, such as its translation list).
#pragma once

#include <QString>
#include <optional>

namespace wordhost {

// The text with CR LF and lone CR read as line ends; nullopt when the file cannot be read.
std::optional<QString> read_text_file(const QString& path);
bool write_text_file(const QString& path, const QString& text);

// cp1252 bytes of the host call interface and the text of the editor.
QString from_cp1252(const std::string& bytes);
// Characters outside cp1252 become '?'.
std::string to_cp1252(const QString& text);

}  // namespace wordhost
