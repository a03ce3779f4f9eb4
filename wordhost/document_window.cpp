/*
 * Keeps an editor's text, file path and window title in step. load and save_as take the new path
 * only once the file was read or written, then clear the modified mark and rebuild the title. A
 * failure leaves text, path and title as they were.
 */
#include "wordhost/document_window.h"

#include <QFileInfo>

#include "wordhost/text_file.h"

namespace wordhost {

DocumentWindow::DocumentWindow(const QString& untitled_name, QWidget* parent)
    : QPlainTextEdit(parent), untitled_name_(untitled_name) {
  // Qt deletes the object when the window closes, so pointers to it are not valid after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Qt shows an asterisk in place of [*] while the window is marked modified.
  setWindowTitle(title() + QStringLiteral("[*]"));
  connect(document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
}

QString DocumentWindow::title() const { return path_.isEmpty() ? untitled_name_ : QFileInfo(path_).fileName(); }

bool DocumentWindow::load(const QString& path) {
  std::optional<QString> text = read_text_file(path);
  if (!text) return false;
  setPlainText(*text);
  path_ = QFileInfo(path).absoluteFilePath();
  document()->setModified(false);
  setWindowTitle(title() + QStringLiteral("[*]"));
  emit title_changed(title());
  return true;
}

bool DocumentWindow::save_as(const QString& path) {
  if (!write_text_file(path, toPlainText())) return false;
  path_ = QFileInfo(path).absoluteFilePath();
  document()->setModified(false);
  setWindowTitle(title() + QStringLiteral("[*]"));
  emit title_changed(title());
  return true;
}

}  // namespace wordhost
