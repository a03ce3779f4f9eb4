// Text between Qt and UNO (both UTF-16), and multi-line text put into a Writer text.
#pragma once

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <rtl/ustring.hxx>

#include <QString>
#include <string>
#include <string_view>

namespace wordhost::writer {

rtl::OUString to_uno(const QString& text);
rtl::OUString from_utf8(std::string_view text);
// The file URL of a path, made absolute.
rtl::OUString file_url(const std::string& path);
QString from_uno(const rtl::OUString& text);

// Replaces the range with the text; each line end (CR LF, LF or CR) becomes a paragraph break.
// Returns the position after the inserted text.
css::uno::Reference<css::text::XTextRange> insert_paragraphs(const css::uno::Reference<css::text::XText>& text,
                                                             const css::uno::Reference<css::text::XTextRange>& range,
                                                             const QString& lines);

}  // namespace wordhost::writer
