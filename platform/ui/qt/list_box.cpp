// The list box class: its messages, and the keys it handles by itself. A list with the
// wants-keyboard style first asks its parent with the list-key message: -2 means the
// parent handled the key, -1 the list's own handling, another number the row to move the
// caret to before the list's own handling.
#include "platform/ui/qt/control_procedures.h"

#include <QScrollBar>

#include "platform/ui/messages.h"
#include "platform/ui/qt/control_signals.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/window.h"

namespace platform::ui::qt {
namespace {

// Holds the list's changing flag up for one scope, around changes made by code. It puts back the
// value it found instead of false, so the end of an inner scope does not lower the flag for an
// outer one.
class QuietChange {
 public:
  explicit QuietChange(ListBoxWidget* list) : list_(list), was_(list->changing) { list->changing = true; }
  ~QuietChange() { list_->changing = was_; }
  QuietChange(const QuietChange&) = delete;
  QuietChange& operator=(const QuietChange&) = delete;

 private:
  ListBoxWidget* list_;
  bool was_;
};

// An owner-drawn list without the has-strings style keeps a bare number for a row; other lists
// keep text.
bool has_strings(Window window) {
  const std::uint32_t style = window_style(window);
  return (style & kLbsOwnerDrawFixed) == 0 || (style & kLbsHasStrings) != 0;
}

// The value is a pointer to text or the row's number itself, depending on the list's style. A null
// text pointer gives an empty row, and a number goes where the item-data messages read and write.
// The caller must give the new item to a list, which then owns it.
QListWidgetItem* make_item(Window window, LParam value) {
  auto* item = new QListWidgetItem;
  if (has_strings(window)) {
    item->setText(to_qstring(value != 0 ? reinterpret_cast<const char*>(value) : ""));
  } else {
    item->setData(kItemDataRole, QVariant::fromValue(static_cast<qlonglong>(value)));
  }
  return item;
}

// Whole rows that fit in the viewport: 100 pixels with rows of 16 give 6. A height set by message
// goes before Qt's hint, and an empty list, which has no hint, counts as 1 so that paging has a
// number to work with.
int visible_rows(ListBoxWidget* list) {
  const int height = list->rows()->row_height > 0 ? list->rows()->row_height : list->sizeHintForRow(0);
  return height > 0 ? std::max(1, list->viewport()->height() / height) : 1;
}

// The row the list's own handling of a navigation key moves the caret to; -1 for other keys.
int row_after_key(ListBoxWidget* list, WParam key) {
  const int count = list->count();
  if (count == 0) return -1;
  // Without a current row Qt reports -1, which is treated here as row 0.
  const int caret = std::max(list->currentRow(), 0);
  const int page = visible_rows(list);
  switch (key) {
    case kVkUp:
      return std::max(caret - 1, 0);
    case kVkDown:
      return std::min(caret + 1, count - 1);
    case kVkPrior:
      // A page is one row less than what is visible, so a row of the old view stays in sight: with
      // 6 visible rows, the caret goes from 10 to 5, or to 15 with the next key.
      return std::max(caret - (page - 1), 0);
    case kVkNext:
      return std::min(caret + (page - 1), count - 1);
    case kVkHome:
      return 0;
    case kVkEnd:
      return count - 1;
    default:
      return -1;
  }
}

// Returns 0 when the key has been dealt with and nullopt when it is not one the list handles, so
// the caller can pass it on.
std::optional<LResult> key_down(Window window, ListBoxWidget* list, WParam key) {
  if ((window_style(window) & kLbsWantKeyboardInput) != 0) {
    const int caret = list->currentRow();
    const LResult answer = send_message(parent_window(window), kWmVKeyToItem, key,
                                        make_long(word_of(window), static_cast<std::uint32_t>(caret)));
    // The parent may destroy the list while it handles the message, so the window is checked
    // before the list pointer is used again.
    if (answer == -2 || !is_window(window)) return 0;
    // The own handling below starts from the row set here: an answer of 4 to the down key ends on
    // row 5. An answer past the last row is ignored.
    if (answer >= 0 && answer < list->count()) {
      const QuietChange quiet(list);
      list->setCurrentRow(static_cast<int>(answer));
    }
  }
  const int row = row_after_key(list, key);
  if (row < 0) return std::nullopt;
  {
    // The inner scope ends before the parent is notified, so the flag is already restored when the
    // parent's code runs, and nothing touches the list after a handler that may destroy it.
    const QuietChange quiet(list);
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
  }
  // Sent even when the caret could not move, for example for the up key on row 0.
  if ((window_style(window) & kLbsNotify) != 0) notify_parent(window, kLbnSelChange);
  return 0;
}

// Returns the length in cp1252 bytes without the terminator. With a null buffer it just measures;
// otherwise the buffer must have room for that length plus one, as its size is not known here:
// "AB" returns 2 and writes 3 bytes.
LResult item_text(QListWidget* list, WParam row, LParam buffer) {
  const QListWidgetItem* item = list->item(static_cast<int>(row));
  if (item == nullptr) return kLbErr;
  const std::string text = to_cp1252(item->text());
  if (buffer != 0) {
    char* out = reinterpret_cast<char*>(buffer);
    text.copy(out, text.size());
    out[text.size()] = '\0';
  }
  return static_cast<LResult>(text.size());
}

}  // namespace

std::optional<LResult> list_box_message(Window window, ListBoxWidget* list, Message message, WParam word,
                                        LParam value) {
  // The row is read as a signed 16-bit number, so a low word of 0xFFFF means -1.
  const int row = static_cast<int>(static_cast<std::int16_t>(low_word(word)));
  switch (message) {
    case kLbAddString: {
      const QuietChange quiet(list);
      list->addItem(make_item(window, value));
      return list->count() - 1;
    }
    case kLbInsertString: {
      const QuietChange quiet(list);
      // A row of -1 or one beyond the end appends: with 3 rows, asking for row 7 inserts at 3, and
      // 3 is returned.
      const int at = row < 0 || row > list->count() ? list->count() : row;
      list->insertItem(at, make_item(window, value));
      return at;
    }
    case kLbDeleteString: {
      if (row < 0 || row >= list->count()) return kLbErr;
      const QuietChange quiet(list);
      // takeItem hands ownership back to the caller, so the item has to be deleted here. The
      // answer is the number of rows left.
      delete list->takeItem(row);
      return list->count();
    }
    case kLbResetContent: {
      const QuietChange quiet(list);
      list->clear();
      return 0;
    }
    case kLbSetCurSel: {
      const QuietChange quiet(list);
      // Row -1 is the way to clear the selection, and it answers kLbErr as well. Moving the
      // current row away does not by itself deselect, hence the second call.
      if (row < 0 || row >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        return kLbErr;
      }
      list->setCurrentRow(row);
      list->scrollToItem(list->item(row));
      return row;
    }
    case kLbGetCurSel:
      // The caret can stand on a row that is not selected, so the current row counts as the
      // selection only if something is selected.
      return list->selectedItems().isEmpty() ? kLbErr : list->currentRow();
    case kLbGetSel: {
      const QListWidgetItem* item = list->item(row);
      return item == nullptr ? kLbErr : item->isSelected() ? 1 : 0;
    }
    case kLbGetCount:
      return list->count();
    case kLbGetText:
      return item_text(list, word, value);
    case kLbGetTextLen:
      return item_text(list, word, 0);
    case kLbGetTopIndex: {
      // The row under the viewport's top corner is the first one shown; with no row there the
      // answer is 0.
      const QModelIndex top = list->indexAt(QPoint(1, 1));
      return top.isValid() ? top.row() : 0;
    }
    case kLbGetItemData: {
      const QListWidgetItem* item = list->item(row);
      return item == nullptr ? kLbErr : static_cast<LResult>(item->data(kItemDataRole).toLongLong());
    }
    case kLbSetItemData: {
      QListWidgetItem* item = list->item(row);
      if (item == nullptr) return kLbErr;
      item->setData(kItemDataRole, QVariant::fromValue(static_cast<qlonglong>(value)));
      return 0;
    }
    case kLbSetCaretIndex: {
      if (row < 0 || row >= list->count()) return kLbErr;
      const QuietChange quiet(list);
      // NoUpdate moves the caret and leaves the selection as it was, unlike kLbSetCurSel.
      list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
      return 0;
    }
    case kLbGetCaretIndex:
      return list->currentRow();
    case kLbSetItemHeight:
      list->rows()->row_height = static_cast<int>(low_word(value));
      // Qt keeps the row positions it has worked out, so a new height needs a fresh layout to
      // show.
      list->doItemsLayout();
      return 0;
    case kLbGetItemHeight:
      return list->rows()->row_height > 0 ? list->rows()->row_height : list->sizeHintForRow(0);
    case kWmKeyDown:
      return key_down(window, list, word);
    case kWmChar:
      return 0;
    case kWmLButtonDblClk: {
      // The default handling runs first, so the widget has finished with the double click before
      // the parent hears of it.
      const LResult answer = default_window_procedure(window, message, word, value);
      const QPoint at(static_cast<std::int16_t>(low_word(value)), static_cast<std::int16_t>(high_word(value)));
      // The point is relative to the list, while indexAt expects viewport coordinates. A double
      // click on the blank space below the rows sends no notification.
      const bool on_row = list->indexAt(list->viewport()->mapFrom(list, at)).isValid();
      if (on_row && (window_style(window) & kLbsNotify) != 0) notify_parent(window, kLbnDblClk);
      return answer;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform::ui::qt
