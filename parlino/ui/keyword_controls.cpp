// The keyword field's and the keyword list's own procedures: the search cursor, Tab, Enter,
// the proofing searches on F4 to F7 and the list's pop-up menu; every other message goes on
// to the control's previous procedure.
#include "parlino/engine/keyword_field.h"
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/proofing_search.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

// Filters the messages of the keyword field and the keyword list before the controls' previous
// procedures see them. NEWEDITWNDPROC and NEWLISTWNDPROC answer the keys they know themselves and
// hand the rest to the procedure kept in LookupState. A right click in the list opens a pop-up
// menu owned by the list, so the chosen command returns to NEWLISTWNDPROC as kWmCommand and is
// carried out by ListMenuChoice. Both controls share the proofing search, which needs a text, a
// language letter and a kind.
enum ListMenuCommand : unsigned {
  kNewColourCommand = 7,
  kChangedColourCommand = 8,
  kDeleteCommand = 10,
  kInsertCommand = 11,
  kSynonymsCommand = 12,
};

// The language of the keywords, which is the source side of the direction: 'E' for English to
// German, otherwise 'D'.
char WordLanguage() { return Lookup().session.direction == engine::Direction::englishGerman ? 'E' : 'D'; }

// F4 to F7 in the field: the typed text, trimmed for the synonym search only.
bool FieldSearch(WParam key) {
  // F5, for example, gives "R". A key outside F4 to F7 gives null, and the false answer lets the
  // keystroke go on to the edit control.
  const char* kind = key == kVkF4 ? "Syn" : key == kVkF5 ? "R" : key == kVkF6 ? "W" : key == kVkF7 ? "A" : nullptr;
  if (kind == nullptr) return false;
  const LookupState& state = Lookup();
  const std::string typed = dialog_item_text(state.window, kKeywordField, engine::kKeywordFieldLength + 1);
  ProofingSearch(state.window, engine::ProofingTextFromField(typed, key == kVkF4), WordLanguage(), kind);
  return true;
}

// The list box answers a negative number when no row is selected. The upper bound is checked
// against the engine's rows because the caller indexes those, not the list box.
std::optional<std::size_t> ListSelection() {
  const LResult row = send_dialog_item_message(Lookup().window, kKeywordList, kLbGetCurSel);
  if (row < 0 || static_cast<std::size_t>(row) >= Lookup().engine().rowCount()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void SearchSynonymsOfSelection() {
  const std::optional<std::size_t> row = ListSelection();
  if (!row) {
    LookupNotice("Es wurde kein Stichwort selektiert!", "Please select a keyword!");
    return;
  }
  ProofingSearch(Lookup().window, Lookup().engine().rows()[*row].text, WordLanguage(), "S");
}

void TrackListMenu(Window list, LParam clientPoint) {
  const Menu menu = create_popup_menu();
  append_menu(menu, kMfString, kNewColourCommand, ByLanguage("Farbe &Neuanlage", "Color &New"));
  append_menu(menu, kMfString, kChangedColourCommand,
              ByLanguage("Farbe &Ver\xE4"
                         "nderung",
                         "Color &Changed"));
  append_menu(menu, kMfSeparator, 0, "");
  append_menu(menu, kMfString, kDeleteCommand,
              ByLanguage("Eintrag &l\xF6"
                         "schen",
                         "&Delete Entry"));
  append_menu(menu, kMfString, kInsertCommand,
              ByLanguage("Eintrag &hinzuf\xFC"
                         "gen",
                         "&Insert Entry"));
  append_menu(menu, kMfSeparator, 0, "");
  append_menu(menu, kMfString, kSynonymsCommand, ByLanguage("&Synonyme(Word)", "&Synonyms(Word)"));
  // The halves are signed 16-bit coordinates: 0xFFFF must become -1, not 65535, for a point just
  // outside the client area.
  const Point client{static_cast<std::int16_t>(low_word(clientPoint)),
                     static_cast<std::int16_t>(high_word(clientPoint))};
  // The menu is placed in screen coordinates, while the click came in the list's client
  // coordinates.
  track_popup_menu(menu, kTpmLeftButton, client_to_screen(list, client), list);
  // The menu belongs to no window that would free it, so each call destroys the one it made.
  destroy_menu(menu);
}

// The menu's commands; false for a command that is none of them.
bool ListMenuChoice(WParam command) {
  switch (command) {
    case kNewColourCommand:
      ChooseListColour(ListColour::newEntries);
      return true;
    case kChangedColourCommand:
      ChooseListColour(ListColour::changedEntries);
      return true;
    case kDeleteCommand:
      // Without a selection the row passed is kListRows, one past the last row index.
      DeleteListKeyword(ListSelection().value_or(engine::kListRows));
      return true;
    case kInsertCommand: {
      const Window window = Lookup().window;
      // Sends what a click on the add button would send: the control id in the first parameter,
      // and the button's handle with kBnClicked in the second. The menu and the button thus share
      // one path.
      send_message(window, kWmCommand, kAddButton, make_long(word_of(dialog_item(window, kAddButton)), kBnClicked));
      return true;
    }
    case kSynonymsCommand:
      SearchSynonymsOfSelection();
      return true;
    default:
      return false;
  }
}

}  // namespace

LResult NEWEDITWNDPROC(Window window, Message message, WParam word, LParam value) {
  LookupState& state = Lookup();
  if (message == kWmSetCursor && state.session.searchCursor != Cursor::none) {
    // Answering 1 ends the cursor handling. Otherwise the edit control would put its own cursor
    // back over the search cursor.
    set_cursor(state.session.searchCursor);
    return 1;
  }
  if (message == kWmKeyDown && word == kVkTab) {
    set_focus(dialog_item(state.window, kKeywordList));
    return 0;
  }
  if (message == kWmKeyDown && word == kVkReturn) {
    OfferSave();
    // Enter in the field opens the top row of the list, which typing has refilled to match the
    // text. With an empty list the selection is cleared instead.
    state.engine().SelectRow(state.engine().rowCount() > 0 ? std::optional<std::size_t>(0) : std::nullopt);
    ShowSelectedEntry(1);
    return 0;
  }
  if (message == kWmKeyDown && FieldSearch(word)) return 0;
  // The Enter key also arrives as a character after its key-down message, so it is swallowed here
  // as well.
  if (message == kWmChar && word == '\r') return 0;
  return call_window_procedure(state.previousEditProcedure, window, message, word, value);
}

LResult NEWLISTWNDPROC(Window window, Message message, WParam word, LParam value) {
  LookupState& state = Lookup();
  if (message == kWmKeyDown && word == kVkReturn) {
    OfferSave();
    // The list's Enter reopens the row the engine already holds as selected, so no row is chosen
    // first, unlike in the field.
    ShowSelectedEntry(1);
    return 0;
  }
  if (message == kWmKeyDown && word == kVkF4) {
    SearchSynonymsOfSelection();
    return 0;
  }
  if (message == kWmChar && word == '\r') return 0;
  if (message == kWmRButtonDown) {
    TrackListMenu(window, value);
    return 0;
  }
  if (message == kWmCommand && ListMenuChoice(word) && word != kNewColourCommand) return 0;
  return call_window_procedure(state.previousListProcedure, window, message, word, value);
}

}  // namespace parlino::ui
