/*
 * Converts text character by character between cp1252 bytes and Qt's Unicode strings.
 */
#include "platform/ui/qt/qt_text.h"

#include <QList>

#include "platform/kernel/cp1252.h"
#include "platform/ui/text_conversion.h"

namespace platform::ui::qt {

QString to_qstring(std::string_view cp1252) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1252.size()));
  for (const char byte : cp1252) {
    // Where char is signed, bytes from 0x80 up are negative, so they are made unsigned before the
    // lookup.
    text.append(QChar(static_cast<char16_t>(cp1252_to_unicode(static_cast<unsigned char>(byte)))));
  }
  return text;
}

std::string to_cp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Going through whole code points turns a surrogate pair into one '?' instead of two.
  for (const char32_t code_point : text.toUcs4()) {
    out.push_back(static_cast<char>(cp1252_byte_of(code_point).value_or('?')));
  }
  return out;
}

}  // namespace platform::ui::qt
