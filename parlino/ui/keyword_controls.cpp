// The keyword field's and the keyword list's own procedures: the search cursor, Tab and
// Enter; every other message goes on to the control's previous procedure.
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {

using namespace platform::ui;

LResult NEWEDITWNDPROC(Window window, Message message, WParam word, LParam value) {
  LookupState& state = Lookup();
  if (message == kWmSetCursor && state.session.searchCursor != Cursor::none) {
    set_cursor(state.session.searchCursor);
    return 1;
  }
  if (message == kWmKeyDown && word == kVkTab) {
    set_focus(dialog_item(state.window, kKeywordList));
    return 0;
  }
  if (message == kWmKeyDown && word == kVkReturn) {
    OfferSave();
    state.engine().SelectRow(state.engine().rowCount() > 0 ? std::optional<std::size_t>(0) : std::nullopt);
    ShowSelectedEntry(1);
    return 0;
  }
  if (message == kWmChar && word == '\r') return 0;
  return call_window_procedure(state.previousEditProcedure, window, message, word, value);
}

LResult NEWLISTWNDPROC(Window window, Message message, WParam word, LParam value) {
  LookupState& state = Lookup();
  if (message == kWmKeyDown && word == kVkReturn) {
    OfferSave();
    ShowSelectedEntry(1);
    return 0;
  }
  if (message == kWmChar && word == '\r') return 0;
  return call_window_procedure(state.previousListProcedure, window, message, word, value);
}

}  // namespace parlino::ui
