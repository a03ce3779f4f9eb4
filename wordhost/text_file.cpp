/*
 * Converts text between the editor's QString and bytes in UTF-8 or cp1252, and moves whole files
 * to and from disk.
 */
#include "wordhost/text_file.h"

#include <QFile>
#include <QSaveFile>

#include "platform/kernel/cp1252.h"
#include "platform/kernel/utf8.h"

namespace wordhost {

QString from_cp1252(const std::string& bytes) { return QString::fromStdString(platform::cp1252_to_utf8(bytes)); }

std::string to_cp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    std::optional<std::string> byte = platform::utf8_to_cp1252(QString(c).toStdString());
    out += byte ? *byte : std::string("?");
  }
  return out;
}

std::optional<QString> read_text_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  std::string raw = bytes.toStdString();
  // UTF-8 is tried first because it is the stricter test: cp1252 text with an umlaut before a
  // plain letter fails it.
  QString text = platform::is_valid_utf8(raw) ? QString::fromStdString(raw) : from_cp1252(raw);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // The pairs go first; otherwise each CR LF would become two line ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

bool write_text_file(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The result is not looked at here because commit() fails after a write error and then leaves
  // the old file in place.
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace wordhost
