/*
 * Converts strings and paths between Qt, UTF-8 and UNO, and writes multi-line text into a Writer
 * document through a model cursor.
 */
#include "wordhost/writer/uno_text.h"

#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <osl/file.hxx>

#include <QRegularExpression>
#include <QStringList>
#include <filesystem>

namespace wordhost::writer {

// The length is passed along, so a NUL inside the text does not cut it short.
rtl::OUString to_uno(const QString& text) {
  return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), static_cast<sal_Int32>(text.size()));
}

rtl::OUString from_utf8(std::string_view text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

rtl::OUString file_url(const std::string& path) {
  rtl::OUString url;
  // "/tmp/a/../b.odt" becomes "/tmp/b.odt" by text alone, without looking at symbolic links.
  osl::FileBase::getFileURLFromSystemPath(from_utf8(std::filesystem::absolute(path).lexically_normal().string()), url);
  return url;
}

QString from_uno(const rtl::OUString& text) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getStr()), text.getLength());
}

css::uno::Reference<css::text::XTextRange> insert_paragraphs(const css::uno::Reference<css::text::XText>& text,
                                                             const css::uno::Reference<css::text::XTextRange>& range,
                                                             const QString& lines) {
  // CR LF is tried first so that it counts as one line end: "a\r\nb" gives two paragraphs, not
  // three.
  static const QRegularExpression line_end(QStringLiteral("\r\n|\n|\r"));
  const QStringList paragraphs = lines.split(line_end);
  // A model cursor, unlike the view cursor, ends up after what is inserted at it.
  const css::uno::Reference<css::text::XTextCursor> cursor = text->createTextCursorByRange(range);
  // The cursor spans the range and true replaces it. split() returns at least one part, so empty
  // text simply deletes the range.
  text->insertString(cursor.get(), to_uno(paragraphs.front()), true);
  // From here on text is appended; a cursor still spanning the first paragraph would not mark the
  // end.
  cursor->collapseToEnd();
  for (qsizetype index = 1; index < paragraphs.size(); ++index) {
    text->insertControlCharacter(cursor.get(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    text->insertString(cursor.get(), to_uno(paragraphs[index]), false);
  }
  return cursor.get();
}

}  // namespace wordhost::writer
