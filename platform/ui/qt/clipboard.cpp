/*
 * Moves text and bitmaps between the program and the system clipboard through Qt, which holds text
 * as Unicode while the program's side is bytes. An installed conversion replaces the plain cp1252
 * mapping for the whole process. Each direction checks for its own function, so installing one
 * leaves the other on the plain mapping.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>

#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/services.h"
#include "platform/ui/text_conversion.h"

namespace platform::ui {
namespace {

ClipboardTextConversion& conversion() {
  static ClipboardTextConversion installed;
  return installed;
}

}  // namespace

void set_clipboard_text_conversion(ClipboardTextConversion installed) { conversion() = std::move(installed); }

bool set_clipboard_text(std::string_view cp1252) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  if (conversion().to_unicode) {
    const std::u32string unicode = conversion().to_unicode(cp1252);
    clipboard->setText(QString::fromUcs4(unicode.data(), static_cast<qsizetype>(unicode.size())));
  } else {
    clipboard->setText(qt::to_qstring(cp1252));
  }
  return true;
}

std::optional<std::string> clipboard_text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || clipboard->mimeData() == nullptr || !clipboard->mimeData()->hasText())
    return std::nullopt;
  const QString text = clipboard->text();
  if (conversion().from_unicode) {
    // One element per code point: a character that takes two UTF-16 units in the QString becomes a
    // single char32_t.
    const QList<uint> code_points = text.toUcs4();
    const std::u32string unicode(code_points.begin(), code_points.end());
    return conversion().from_unicode(unicode);
  }
  return qt::to_cp1252(text);
}

bool set_clipboard_bitmap(Bitmap bitmap) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QPixmap* pixmap = qt::pixmap_of(bitmap);
  // Checked before anything is set, so a bitmap without a pixmap leaves the clipboard as it was.
  if (clipboard == nullptr || pixmap == nullptr) return false;
  clipboard->setPixmap(*pixmap);
  return true;
}

bool clipboard_has_bitmap() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr && clipboard->mimeData() != nullptr && clipboard->mimeData()->hasImage();
}

}  // namespace platform::ui
