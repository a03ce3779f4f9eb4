// The edit class: one-line edits over QLineEdit, multi-line ones over QPlainTextEdit.
// Positions count cp1252 characters with a line break as the two characters "\r\n", as the
// system's edits count them.
#include <QTextBlock>
#include <QTextCursor>

#include "platform/ui/edit_case.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/control_procedures.h"
#include "platform/ui/qt/input_routing.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace platform::ui::qt {
namespace {

// One interface over both kinds of edit.
class EditAccess {
 public:
  // At most one of the two pointers is set. The other methods take text_ as set whenever line_ is
  // null, so valid() must be checked first.
  explicit EditAccess(QWidget* widget)
      : line_(qobject_cast<QLineEdit*>(widget)), text_(qobject_cast<QPlainTextEdit*>(widget)) {}
  bool valid() const { return line_ != nullptr || text_ != nullptr; }

  std::pair<int, int> selection() const {
    if (line_ != nullptr) {
      // Without a selection Qt reports a start of -1, so the caret position serves as both ends.
      if (!line_->hasSelectedText()) return {line_->cursorPosition(), line_->cursorPosition()};
      return {line_->selectionStart(), line_->selectionEnd()};
    }
    const QTextCursor cursor = text_->textCursor();
    return {to_system(cursor.selectionStart()), to_system(cursor.selectionEnd())};
  }

  // A negative start drops the selection and puts the caret at its end: with 3 to 7 selected,
  // select(-1, 0) leaves the caret at 7. A negative or too large end means the end of the text, so
  // select(0, -1) takes everything.
  void select(int start, int end) {
    const int length = system_length();
    if (start < 0) {
      end = start = selection().second;
    }
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (line_ != nullptr) {
      line_->setSelection(start, end - start);
      return;
    }
    QTextCursor cursor = text_->textCursor();
    // The first call places the anchor and the second moves only the caret, which makes the span
    // between them the selection.
    cursor.setPosition(to_qt(start));
    cursor.setPosition(to_qt(end), QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
  }

  std::string selected_text() const {
    if (line_ != nullptr) return to_cp1252(line_->selectedText());
    QString selected = text_->textCursor().selectedText();
    // Qt marks line breaks in a cursor's selected text with the paragraph separator, which cp1252
    // can't hold, so it is replaced before the conversion.
    selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return to_cp1252(selected);
  }

  // Both widgets delete the selected text before inserting, so an empty string acts as a plain
  // delete. With nothing selected the text goes in at the caret.
  void replace_selection(const QString& text) {
    if (line_ != nullptr) {
      line_->insert(text);
      return;
    }
    QString plain = text;
    text_->insertPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }

  bool read_only() const { return line_ != nullptr ? line_->isReadOnly() : text_->isReadOnly(); }
  void set_read_only(bool on) { line_ != nullptr ? line_->setReadOnly(on) : text_->setReadOnly(on); }
  bool modified() const { return line_ != nullptr ? line_->isModified() : text_->document()->isModified(); }
  void set_modified(bool on) { line_ != nullptr ? line_->setModified(on) : text_->document()->setModified(on); }
  int line_count() const { return line_ != nullptr ? 1 : text_->document()->blockCount(); }
  void limit(int characters) {
    // Zero or less restores 32767, the default of QLineEdit.
    if (line_ != nullptr) line_->setMaxLength(characters <= 0 ? 32767 : characters);
  }

 private:
  QString plain() const { return text_->toPlainText(); }
  int system_length() const {
    return line_ != nullptr ? static_cast<int>(line_->text().size()) : to_system(static_cast<int>(plain().size()));
  }
  // Adds one for each line break before the position. In "ab\ncd" the place before c is 3 for Qt
  // and 4 for the system.
  int to_system(int qt_position) const {
    const QString text = plain().left(qt_position);
    return qt_position + static_cast<int>(text.count(QLatin1Char('\n')));
  }
  // The reverse walk, counting two for a break: 4 in "ab\ncd" leads back to 3. A position of 3,
  // between the two break characters, also lands at 3, after the break, and one past the end stops
  // at the end.
  int to_qt(int system_position) const {
    const QString text = plain();
    int qt_position = 0;
    for (int counted = 0; qt_position < text.size() && counted < system_position; ++qt_position) {
      counted += text[qt_position] == QLatin1Char('\n') ? 2 : 1;
    }
    return qt_position;
  }

  QLineEdit* line_;
  QPlainTextEdit* text_;
};

// The case style is applied here because a multi-line edit has no validator to do it.
void replace_with(Window window, EditAccess& edit, std::string_view cp1252) {
  edit.replace_selection(to_qstring(apply_edit_case(window_style(window), cp1252)));
}

// Clipboard keys go through the clipboard messages, so the clipboard's text conversion applies.
std::optional<Message> clipboard_message_of_key(WParam key) {
  // These are the modifiers of the key event being routed, not those held by the time the message
  // is handled.
  const Qt::KeyboardModifiers modifiers = current_modifiers();
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  if ((control && key == 'C') || (control && key == kVkInsert)) return kWmCopy;
  if ((control && key == 'X') || (shift && key == kVkDelete)) return kWmCut;
  if ((control && key == 'V') || (shift && key == kVkInsert)) return kWmPaste;
  return std::nullopt;
}

// Control characters stay out of the text. Backspace has done its work as a key-down, and Ctrl+C
// arrives here as 3. A return counts only in a multi-line edit.
bool inserts_character(Window window, WParam character) {
  if (character >= 0x20 && character != 0x7F) return true;
  return character == 0x0D && (window_style(window) & kEsMultiline) != 0;
}

}  // namespace

std::optional<LResult> edit_message(Window window, QWidget* widget, Message message, WParam word, LParam value) {
  EditAccess edit(widget);
  if (!edit.valid()) return std::nullopt;
  switch (message) {
    case kEmGetSel: {
      const auto [start, end] = edit.selection();
      return make_long(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
    }
    case kEmSetSel:
      // The words are sign-extended, so 0xFFFF arrives as -1, which select gives its special
      // meaning.
      edit.select(static_cast<std::int16_t>(low_word(value)), static_cast<std::int16_t>(high_word(value)));
      return 1;
    case kEmReplaceSel:
      // The value is a pointer to zero-terminated cp1252 text; zero stands for empty text and so
      // deletes the selection.
      replace_with(window, edit, value != 0 ? reinterpret_cast<const char*>(value) : "");
      return 0;
    case kEmLimitText:
      edit.limit(static_cast<int>(word));
      return 0;
    case kEmGetModify:
      return edit.modified() ? 1 : 0;
    case kEmSetModify:
      edit.set_modified(word != 0);
      return 0;
    case kEmGetLineCount:
      return edit.line_count();
    case kEmSetReadOnly:
      edit.set_read_only(word != 0);
      return 1;
    case kWmCopy:
    case kWmCut:
      // Copying with nothing selected leaves the clipboard as it was. A cut in a read-only edit
      // still copies and only skips the removal.
      if (!edit.selected_text().empty()) set_clipboard_text(edit.selected_text());
      if (message == kWmCut && !edit.read_only()) edit.replace_selection(QString());
      return 0;
    case kWmPaste:
      if (const auto text = clipboard_text(); text.has_value() && !edit.read_only()) replace_with(window, edit, *text);
      return 0;
    case kWmClear:
      if (!edit.read_only()) edit.replace_selection(QString());
      return 0;
    case kWmKeyDown:
      // Sent to the window instead of being handled here, so its procedure sees the clipboard
      // message. Other keys fall to the defaults, which hand them to the widget.
      if (const auto clipboard = clipboard_message_of_key(word)) return send_message(window, *clipboard);
      return std::nullopt;
    case kWmChar:
      if (inserts_character(window, word) && !edit.read_only()) {
        const char character = word == 0x0D ? '\n' : static_cast<char>(word);
        replace_with(window, edit, std::string_view(&character, 1));
      }
      // Refused characters also end here. The key event the defaults give the widget carries no
      // text, so this message is the only way a typed character gets in.
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace platform::ui::qt
