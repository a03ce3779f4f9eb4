/*
 * Carries out document commands on the active document window, through its text cursor. Commands
 * find their target anew through active_document() and do nothing or report failure when there is
 * none. Word moves and word selection work on the plain text with the word finder and set the
 * cursor from the result. Caret moves in a document and changes of the active window both end in
 * insertion_point_changed.
 */
#include "wordhost/workspace.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QTextBlock>

#include "wordhost/document_window.h"
#include "wordhost/text_file.h"
#include "wordhost/word_finder.h"

namespace wordhost {
namespace {

// One step of a word move from position; -1 when there is no word that way.
int word_step(const QString& text, int position, DocumentMove move) {
  return move == DocumentMove::word_left ? previous_word_start(text, position) : next_word_start(text, position);
}

// The blanks at the end of a selection that text replacing it keeps: a word selection takes
// the blank after the word, and a word put in its place must not run into the next one.
QString kept_blanks(const QString& selected, const QString& replacement) {
  // Deleting keeps no blanks, and a replacement that brings its own needs none.
  if (replacement.isEmpty() || replacement.back().isSpace()) return {};
  qsizetype kept = selected.size();
  while (kept > 0 && selected[kept - 1] == QLatin1Char(' ')) --kept;
  // Replacing "Haus  " keeps its two spaces. A selection of nothing but spaces is replaced whole.
  return kept == 0 ? QString() : selected.mid(kept);
}

}  // namespace

Workspace::Workspace(HostLanguage language, QWidget* parent) : QMdiArea(parent), language_(language) {
  setViewMode(QMdiArea::SubWindowView);
  connect(this, &QMdiArea::subWindowActivated, this, &Workspace::insertion_point_changed);
}

DocumentWindow* Workspace::active_document() const {
  // Unlike activeSubWindow(), this still names the document while the host's own window is not the
  // active one.
  QMdiSubWindow* window = currentSubWindow();
  return window == nullptr ? nullptr : qobject_cast<DocumentWindow*>(window->widget());
}

DocumentWindow* Workspace::add_document() {
  // The number goes up with each window, also for one that open_document() then fills from a file,
  // so no name comes twice.
  QString name = localized(language_, "Dokument", "Document") + QString::number(++untitled_count_);
  auto* document = new DocumentWindow(name);
  connect(document, &QPlainTextEdit::cursorPositionChanged, this, &Workspace::insertion_point_changed);
  // Asked before addSubWindow(), after which the list is no longer empty.
  const bool first = subWindowList().isEmpty();
  QMdiSubWindow* window = addSubWindow(document);
  window->resize(std::max(width() * 3 / 4, 400), std::max(height() * 3 / 4, 300));
  // The first document fills the area, as a word processor opens one.
  if (first)
    window->showMaximized();
  else
    window->show();
  setActiveSubWindow(window);
  document->setFocus();
  // Sent last, so that a receiver finds the new document already active.
  emit document_added(window);
  return document;
}

bool Workspace::find(const QString& text) {
  DocumentWindow* document = active_document();
  if (document == nullptr || text.isEmpty()) return false;
  // This search runs from the selection to the end; the second one starts at the top, so it can
  // come back to the match that is selected now. When that fails too, the caret stays at the
  // start.
  if (document->find(text)) return true;
  QTextCursor start = document->textCursor();
  start.movePosition(QTextCursor::Start);
  document->setTextCursor(start);
  return document->find(text);
}

bool Workspace::has_document() const {
  DocumentWindow* document = active_document();
  // A read-only document counts as none here.
  return document != nullptr && !document->isReadOnly();
}

void Workspace::insert_text(const QString& text) {
  DocumentWindow* document = active_document();
  if (document == nullptr) return;
  document->insertPlainText(text + kept_blanks(document->textCursor().selectedText(), text));
}

void Workspace::paste() {
  DocumentWindow* document = active_document();
  if (document == nullptr || !document->canPaste()) return;
  // Read before pasting, which replaces the selection. The caret then stands behind the pasted
  // text, where the blanks belong.
  const QString blanks = kept_blanks(document->textCursor().selectedText(), QGuiApplication::clipboard()->text());
  document->paste();
  if (!blanks.isEmpty()) document->insertPlainText(blanks);
}

bool Workspace::move(DocumentMove move, int count) {
  DocumentWindow* document = active_document();
  if (document == nullptr || count <= 0) return false;
  QTextCursor cursor = document->textCursor();
  bool moved = false;
  bool forward = move == DocumentMove::word_right || move == DocumentMove::line_down;
  const bool by_lines = move == DocumentMove::line_up || move == DocumentMove::line_down;
  // With "Haus " selected in "Haus Baum", a move right searches from 0 and finds 5. From the
  // selection's end, which is 5 already, it would miss "Baum", because the search starts after its
  // position.
  if (cursor.hasSelection()) {
    // A word move right starts from the selected word itself; leaving the selection to the
    // left is a step of its own, as is its end for a line move.
    cursor.setPosition(forward && by_lines ? cursor.selectionEnd() : cursor.selectionStart());
    // With "Baum" selected in "Haus Baum", one step left only drops the selection at 5; a second
    // step goes on to 0.
    if (move == DocumentMove::word_left) {
      moved = true;
      --count;
    }
  }
  if (by_lines) {
    for (; count > 0; --count) {
      // Running out of lines or words ends the move early, and it still counts as moved if one
      // step succeeded.
      if (!cursor.movePosition(forward ? QTextCursor::Down : QTextCursor::Up)) break;
      moved = true;
    }
  } else {
    // Cursor positions serve as indexes into this text, as a line break takes one place in both.
    // Moving changes no text, so one copy does for all steps.
    const QString text = document->toPlainText();
    for (; count > 0; --count) {
      int target = word_step(text, cursor.position(), move);
      if (target < 0) break;
      cursor.setPosition(target);
      moved = true;
    }
  }
  // Set even when nothing moved, so a selection is dropped then too.
  document->setTextCursor(cursor);
  return moved;
}

void Workspace::select_word() {
  DocumentWindow* document = active_document();
  if (document == nullptr) return;
  QTextCursor cursor = document->textCursor();
  // The selection's start is used because the caret stands at its end: after selecting "Haus " in
  // "Haus Baum" that is 5, and a repeated call would jump to "Baum".
  TextSpan span = word_selection_at(document->toPlainText(), cursor.selectionStart());
  cursor.setPosition(span.start);
  cursor.setPosition(span.end, QTextCursor::KeepAnchor);
  document->setTextCursor(cursor);
}

QString Workspace::selected_text() const {
  DocumentWindow* document = active_document();
  if (document == nullptr) return {};
  QString text = document->textCursor().selectedText();
  // Qt separates the lines of a selection with U+2029.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return text;
}

int Workspace::insertion_point() const {
  DocumentWindow* document = active_document();
  return document == nullptr ? 0 : document->textCursor().selectionStart();
}

HostError Workspace::open_document(const QString& path) {
  for (QMdiSubWindow* window : subWindowList()) {
    auto* open = qobject_cast<DocumentWindow*>(window->widget());
    // A document that is already open is brought to the front and not read again. Names are
    // compared in absolute form, without following symbolic links.
    if (open != nullptr && open->path() == QFileInfo(path).absoluteFilePath()) {
      setActiveSubWindow(window);
      return kHostOk;
    }
  }
  // Tried before a window is added, so that an unreadable file leaves no empty document behind.
  if (!read_text_file(path)) return kFileNotReadable;
  DocumentWindow* document = add_document();
  document->load(path);
  return kHostOk;
}

void Workspace::new_document() { add_document(); }

HostError Workspace::insert_file(const QString& path) {
  DocumentWindow* document = active_document();
  if (document == nullptr) return kNoDocument;
  std::optional<QString> text = read_text_file(path);
  if (!text) return kFileNotReadable;
  // Replaces the selection with its trailing blanks, which insert_text() would keep.
  document->insertPlainText(*text);
  return kHostOk;
}

void Workspace::select_all() {
  if (DocumentWindow* document = active_document()) document->selectAll();
}

void Workspace::set_font_size(double points) {
  DocumentWindow* document = active_document();
  if (document == nullptr || points <= 0) return;
  // Changing a copy of the current font keeps the family, so size and family can be set in either
  // order.
  QFont font = document->font();
  font.setPointSizeF(points);
  document->setFont(font);
}

void Workspace::set_line_wrap(bool wrap) {
  if (DocumentWindow* document = active_document()) {
    document->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
}

void Workspace::set_font_family(const QString& family) {
  DocumentWindow* document = active_document();
  if (document == nullptr) return;
  QFont font = document->font();
  font.setFamily(family);
  document->setFont(font);
}

}  // namespace wordhost
