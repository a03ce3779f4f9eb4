// The lookup window's commands and the list's keys and scroll bar.
#include "parlino/engine/keyword_field.h"
#include "parlino/engine/messages.h"
#include "parlino/host/host_requests.h"
#include "parlino/ui/document_word.h"
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/message_dialogs.h"
#include "parlino/ui/translation_list.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

// Turns the lookup window's button clicks, field and list notifications, list keys and scroll
// codes into calls on the engine, the document and the clipboard. LookupCommand picks a helper by
// control id, and the helper changes the engine and then has the list or the pane redrawn from it.
// Helpers that replace the entry on display through a lookup, a row choice or a version switch
// call OfferSave first, since the edited text would otherwise be lost. Closing the window also
// takes the procedure off the host.
constexpr std::size_t kMaxTranslateSelection = 100;
// The clipboard text must stay below this size: 1023 bytes are used, while 1024 give an empty
// translation.
constexpr std::size_t kClipboardLimit = 1024;

struct Selection {
  int start = 0;
  int end = 0;
  // The end is exclusive, so 3 to 8 is five characters. Equal or reversed ends count as empty,
  // which keeps size() from going negative.
  bool empty() const { return end <= start; }
  std::size_t size() const { return empty() ? 0 : static_cast<std::size_t>(end - start); }
};

Selection PaneSelection() {
  const LResult range = send_dialog_item_message(Lookup().window, kEntryPane, kEmGetSel);
  // The edit control packs both ends into one answer, the start in the low 16 bits and the end in
  // the high 16 bits.
  return {low_word(range), high_word(range)};
}

void CopyPaneSelection() { send_dialog_item_message(Lookup().window, kEntryPane, kWmCopy); }

void CloseWindow() {
  CloseDictionaryWindow();
  RestoreHostWindow(true);
}

// Selected pane text reaches the document by way of the clipboard and replaces what was there.
// Without a selection the trimmed keyword of the engine's selected row is sent directly, and the
// clipboard stays as it was.
void Insert() {
  if (!PaneSelection().empty()) {
    CopyPaneSelection();
    PasteClipboard();
    return;
  }
  const std::optional<std::size_t> row = Lookup().engine().selectedRow();
  if (!row || *row >= Lookup().engine().rowCount()) return;
  InsertText(engine::TrimWord(Lookup().engine().rows()[*row].text));
}

void Copy() {
  if (PaneSelection().empty()) {
    // The copy message takes selected text only, so everything from 0 up to 0xFFFF, the largest
    // 16-bit position, is selected first.
    send_dialog_item_message(Lookup().window, kEntryPane, kEmSetSel, 0, make_long(0, 0xFFFF));
    CopyPaneSelection();
    LookupNotice("Der gesamte Eintrag wurde auf die Zwischenablage kopiert.",
                 "The entire entry has been copied to the clipboard.");
    return;
  }
  CopyPaneSelection();
  LookupNotice("Der markierte Text wurde auf die Zwischenablage kopiert.",
               "The selected text has been copied to the clipboard!");
}

void Translate() {
  LookupState& state = Lookup();
  const Selection selection = PaneSelection();
  // Exactly 100 characters still pass and 101 are refused, before the clipboard is touched.
  if (selection.size() > kMaxTranslateSelection) {
    LookupNotice("Markierter Bereich ist zu gro\xC3\x9F!",
                 "The selected area may not contain more than 100 characters!");
    return;
  }
  if (selection.empty()) {
    LookupNotice("Sie m\xC3\xBCssen erst im W\xC3\xB6rterbuch ein Wort selektieren!", "Please first select an area!");
    return;
  }
  CopyPaneSelection();
  // The pane's selection is fetched through the clipboard. When no text can be read there, the
  // translation is empty.
  const std::string copied = clipboard_text().value_or(std::string());
  const std::string translation = copied.size() < kClipboardLimit ? engine::TrimWord(copied) : std::string();
  const char direction = state.session.direction == engine::Direction::englishGerman ? 'E' : 'D';
  AppendTranslation(state.engine().currentKeyword(), translation, direction, state.session.language);
  // Holding Shift only collects the translation in the list. Without it the text also goes into
  // the document.
  if (!key_held(kVkShift)) InsertText(translation);
}

void LookUpDocumentWord() {
  std::string word;
  // Only a selection that is too long stops the lookup. It is tested before OfferSave, so that a
  // refused lookup does not ask about saving.
  if (ReadDocumentWord(word, kNoMove) == kSelectionTooLong) {
    LookupNotice("Selektierter Bereich darf maximal 40 Zeichen umfassen!",
                 "The selected area may not contain more than 40 characters!");
    return;
  }
  // The word's entry replaces the one on display, which may have been edited.
  OfferSave();
  LookUpWord(word);
}

void MoveInDocument(std::uint16_t move) {
  OfferSave();
  std::string word;
  // The result is not needed, because a refused move or a failed read leaves the word empty, and
  // the empty word is looked up.
  ReadDocumentWord(word, move);
  LookUpWord(word);
}

void SwitchVersion() {
  OfferSave();
  const Cursor previous = set_cursor(Cursor::wait);
  // The version is read after OfferSave, since saving may change it. The letters passed on name
  // versions here, not languages: 'E' for the user's entry and 'N' for the other.
  const bool userNext = Lookup().engine().versions().nextVersion == engine::EntryVersion::user;
  Lookup().engine().ShowVersion(userNext ? 'E' : 'N');
  set_cursor(previous);
  ShowEntryPane();
}

void Save() {
  LookupState& state = Lookup();
  const Cursor previous = set_cursor(Cursor::wait);
  state.engine().SaveFromButton();
  ShowListRows();
  set_cursor(previous);
  ShowEntryPane();
  // Must follow ShowEntryPane, which sets both buttons from the engine. These two calls have the
  // last word after a save.
  enable_window(dialog_item(state.window, kVersionButton), true);
  enable_window(dialog_item(state.window, kSaveButton), false);
  set_focus(dialog_item(state.window, kEntryPane));
}

void AddTypedKeyword() {
  LookupState& state = Lookup();
  const std::string text =
      engine::KeywordFromField(dialog_item_text(state.window, kKeywordField, engine::kKeywordFieldLength + 1));
  if (text.empty()) {
    LookupNotice("Geben Sie bitte erst im Stichwort-Eingabefeld das neue Wort ein!",
                 "You must first enter the new word in the keyword input field!");
  } else {
    state.engine().AddKeyword(text);
    ShowListRows();
    ShowEntryPane();
  }
  // The focus returns to the field whether or not a keyword was added, so that typing can go on.
  set_focus(dialog_item(state.window, kKeywordField));
}

void KeywordFieldChanged() {
  LookupState& state = Lookup();
  const std::string text =
      engine::SearchTextFromField(dialog_item_text(state.window, kKeywordField, engine::kKeywordFieldLength + 1));
  // The list follows the text with each change, including text LookUpWord puts into the field.
  state.engine().FillListForward(text, engine::FillMode::typed);
  ShowListRows();
}

void ListSelected() {
  // With Shift held only the list box's own selection moves. The engine's row and the entry on
  // display stay.
  if (key_held(kVkShift)) return;
  LookupState& state = Lookup();
  // The question may redraw the rows, losing the row just chosen: it is chosen again after.
  const LResult row = send_dialog_item_message(state.window, kKeywordList, kLbGetCurSel);
  OfferSave();
  send_dialog_item_message(state.window, kKeywordList, kLbSetCurSel, static_cast<WParam>(row));
  state.engine().SelectRow(row >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(row)) : std::nullopt);
  ShowSelectedEntry(1);
}

void PaneUpdated() {
  LookupState& state = Lookup();
  // ShowEntryPane raises this flag while it sets the text. Without the test, displaying an entry
  // would count as an edit and enable the save button.
  if (state.fillingPane) return;
  state.engine().EditPane(window_text(dialog_item(state.window, kEntryPane)));
  enable_window(dialog_item(state.window, kSaveButton), true);
}

// Buttons missing here, such as the four moves, act on whatever notification they send, so a
// double click on them counts too.
bool IsClickOnlyButton(int id) {
  return id == kInsertButton || id == kCopyButton || id == kTranslateButton || id == kLookUpButton ||
         id == kVersionButton || id == kSaveButton;
}

}  // namespace

// 1 means the id belongs to this window, even when the notification is ignored. 0 leaves the
// command to the caller.
LResult LookupCommand(int id, std::uint16_t notification) {
  if (IsClickOnlyButton(id) && notification != kBnClicked) return 1;
  switch (id) {
    case kCloseButton:
      CloseWindow();
      return 1;
    case kInsertButton:
      // Must run before CloseWindow, which destroys the pane and closes the dictionary whose rows
      // it reads.
      Insert();
      CloseWindow();
      return 1;
    case kCopyButton:
      Copy();
      CloseWindow();
      return 1;
    case kTranslateButton:
      Translate();
      return 1;
    case kLookUpButton:
      LookUpDocumentWord();
      return 1;
    case kMoveLeftButton:
      MoveInDocument(kCmdMoveLeft);
      return 1;
    case kMoveRightButton:
      MoveInDocument(kCmdMoveRight);
      return 1;
    case kMoveUpButton:
      MoveInDocument(kCmdMoveUp);
      return 1;
    case kMoveDownButton:
      MoveInDocument(kCmdMoveDown);
      return 1;
    case kVersionButton:
      SwitchVersion();
      return 1;
    case kSaveButton:
      Save();
      return 1;
    case kAddButton:
      AddTypedKeyword();
      return 1;
    case kKeywordField:
      if (notification == kEnChange) KeywordFieldChanged();
      return 1;
    case kKeywordList:
      if (notification == kLbnSelChange || notification == kLbnDblClk) ListSelected();
      return 1;
    case kEntryPane:
      if (notification == kEnUpdate) PaneUpdated();
      return 1;
    case kLookupHelpButton:
      show_help(Lookup().window, HelpFilePath(), HelpCommand::context, 10);
      return 1;
    default:
      return 0;
  }
}

void DeleteListKeyword(std::size_t row) {
  Lookup().engine().DeleteKeyword(row);
  ShowListRows();
  ShowEntryPane();
}

// The answers are those a list box expects for a key: -2 when the key is fully handled, -1 for its
// default action, or a row number for that action on the given row.
LResult LookupListKey(WParam key, int caretRow) {
  LookupState& state = Lookup();
  constexpr int kLastRow = static_cast<int>(engine::kListRows) - 1;
  int refilled = -1;
  switch (key) {
    case kVkNext:
      // Away from the edge the list box moves its own caret. Only on the last row must the engine
      // bring in further keywords: with Down on row kLastRow the rows shift and the caret stays
      // there.
      if (caretRow == kLastRow) refilled = state.engine().PageDown();
      break;
    case kVkDown:
      if (caretRow == kLastRow) refilled = state.engine().LineDown();
      break;
    case kVkPrior:
      if (caretRow == 0) refilled = state.engine().PageUp();
      break;
    case kVkUp:
      if (caretRow == 0) refilled = state.engine().LineUp();
      break;
    case kVkTab:
      set_focus(dialog_item(state.window, kEntryPane));
      return -2;
    case kVkDelete:
      DeleteListKeyword(static_cast<std::size_t>(caretRow));
      return -2;
    case kVkF7:
      set_focus(dialog_item(state.window, kKeywordField));
      return -2;
    default:
      return -1;
  }
  // Negative both when no edge was reached and when the engine reports nothing to scroll to.
  if (refilled < 0) return -1;
  // Set before ShowListRows, which takes the list box's selection from the engine.
  state.engine().SelectRow(static_cast<std::size_t>(caretRow));
  ShowListRows();
  return caretRow;
}

void LookupScroll(WParam code, int position) {
  engine::DictionaryEngine& engine = Lookup().engine();
  switch (code) {
    case kSbLineUp:
      engine.LineUp();
      break;
    case kSbLineDown:
      engine.LineDown();
      break;
    case kSbPageUp:
      engine.PageUp();
      break;
    case kSbPageDown:
      engine.PageDown();
      break;
    case kSbThumbPosition: {
      const Cursor previous = set_cursor(Cursor::wait);
      // The thumb's position is passed on as a percentage of the dictionary.
      engine.ScrollToPercent(position);
      set_cursor(previous);
      break;
    }
    case kSbTop:
      engine.ScrollToTop();
      break;
    default:
      // Other codes, such as those sent while the thumb is being dragged, change nothing and skip
      // the redraw. The list follows once the thumb is released.
      return;
  }
  ShowListRows();
}

}  // namespace parlino::ui
