// The engine's state onto the window's controls.
#include "parlino/engine/keyword_field.h"
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {

using namespace platform::ui;

// Copies the engine's rows, entry, titles and button states into the window's controls, so callers
// change the engine first and then call these functions. ShowListRows refills the list and
// ShowEntryPane the pane, its buttons and the caption. ShowSelectedEntry has the engine load an
// entry and then runs both, and LookUpWord leads into it from a word.
void ShowListRows() {
  LookupState& state = Lookup();
  const Window list = dialog_item(state.window, kKeywordList);
  send_message(list, kLbResetContent);
  for (const engine::KeywordRow& row : state.engine().rows()) {
    // The item carries the row's address instead of text, and DrawRow casts it back. The rows must
    // therefore stay in place until the list is filled again.
    send_message(list, kLbAddString, 0, reinterpret_cast<LParam>(&row));
  }
  const std::optional<std::size_t> selected = state.engine().selectedRow();
  // -1 clears the list box's selection.
  send_message(list, kLbSetCurSel, selected ? static_cast<WParam>(*selected) : static_cast<WParam>(-1));
  set_scroll_position(dialog_item(state.window, kListScrollBar), state.engine().scrollPosition());
}

void ShowEntryPane() {
  LookupState& state = Lookup();
  const engine::EntryPane& pane = state.engine().pane();
  const Window edit = dialog_item(state.window, kEntryPane);
  // Tells PaneUpdated that the coming text change is not the user's typing.
  state.fillingPane = true;
  set_window_text(edit, pane.text);
  state.fillingPane = false;
  send_message(edit, kEmSetReadOnly, pane.editable ? 0 : 1);
  if (!pane.title.empty()) set_dialog_item_text(state.window, kEntryLabel, pane.title);
  // The version switch's face names the text on display, which changes with the entry and
  // the version even while the button stays enabled.
  enable_window(dialog_item(state.window, kVersionButton), pane.versionButtonEnabled);
  invalidate_window(dialog_item(state.window, kVersionButton));
  enable_window(dialog_item(state.window, kSaveButton), state.engine().entryChanged());
  const std::string& caption = state.engine().caption();
  set_window_text(state.window, caption.empty() ? state.session.title : caption);
}

void LookupNotice(std::string_view german, std::string_view english, Window owner) {
  LookupState& state = Lookup();
  // The notices are written in UTF-8, while the dialog takes code page 1252. A text that cannot be
  // converted is shown empty.
  const std::string text = platform::utf8_to_cp1252(ByLanguage(german, english)).value_or(std::string());
  ShowNotice(state.session.language, owner == Window::none ? state.window : owner, text, kNoHelp);
}

void ShowSelectedEntry(int countLookup) {
  const Cursor previous = set_cursor(Cursor::wait);
  Lookup().engine().ShowEntry(countLookup);
  set_cursor(previous);
  ShowEntryPane();
  ShowListRows();
}

void LookUpWord(const std::string& word) {
  LookupState& state = Lookup();
  set_dialog_item_text(state.window, kKeywordField, word);
  // Comes after the field's text is set, because that change refills the list through
  // KeywordFieldChanged. The top row is then the best match for the word.
  state.engine().SelectRow(state.engine().rowCount() > 0 ? std::optional<std::size_t>(0) : std::nullopt);
  ShowSelectedEntry(0);
}

void OfferSave() {
  LookupState& state = Lookup();
  if (!state.engine().entryChanged()) return;
  state.engine().OfferSave();
  enable_window(dialog_item(state.window, kSaveButton), false);
  // The redraw takes the selection from the engine, so a caller holding a newer list box selection
  // must set it again, as ListSelected does.
  ShowListRows();
}

}  // namespace parlino::ui
