// Closing the lookup window, and the procedure on the host's main window that closes it
// with the host.
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {

using namespace platform::ui;

// Tears down the lookup window and watches the host's main window for the messages that must take
// the lookup window with them. SubclassHostWindow installs WORDSUBCLASSMSG and keeps the host's
// former procedure in the shared LookupState, and RestoreHostWindow puts it back. The close,
// system-command and end-session messages run the teardown first and the restore second, and other
// messages pass to the kept procedure. A teardown with no window left does nothing and still
// answers 1.
int CloseDictionaryWindow() {
  LookupState& state = Lookup();
  if (!is_window(state.window)) return 1;
  OfferSave();
  const Window window = state.window;
  // The controls let go of the fonts before they go.
  send_dialog_item_message(window, kEntryPane, kWmSetFont, 0);
  send_dialog_item_message(window, kKeywordList, kWmSetFont, 0);
  send_dialog_item_message(window, kKeywordField, kWmSetFont, 0);
  delete_font(state.listFont);
  delete_font(state.entryFont);
  state.listFont = Font::none;
  state.entryFont = Font::none;
  state.engine().CloseDictionarySet();
  state.engine().ReleaseEngine();
  // Cleared before destroy_window, so that messages sent while the window goes down no longer find
  // it in the state. The local copy keeps the handle for the last call.
  state.window = Window::none;
  if (state.session.user != nullptr) state.session.user->SetDictionaryWindow(Window::none);
  destroy_window(window);
  return 1;
}

void SubclassHostWindow(Window host) {
  LookupState& state = Lookup();
  state.host = host;
  state.subclassInstance = make_procedure_instance(WORDSUBCLASSMSG);
  state.previousHostProcedure = set_window_procedure(host, state.subclassInstance);
}

void RestoreHostWindow(bool freeInstance) {
  LookupState& state = Lookup();
  if (state.previousHostProcedure != nullptr && is_window(state.host)) {
    set_window_procedure(state.host, state.previousHostProcedure);
  }
  // Cleared even when the host window is already gone, so that a second restore sets no procedure.
  state.previousHostProcedure = nullptr;
  if (freeInstance && state.subclassInstance != nullptr) {
    free_procedure_instance(state.subclassInstance);
    state.subclassInstance = nullptr;
  }
}

LResult WORDSUBCLASSMSG(Window window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmClose:
    case kWmSysCommand:
    case kWmQueryEndSession:
      CloseDictionaryWindow();
      RestoreHostWindow(true);
      // 1 agrees to the end of the session, where 0 would refuse it.
      return message == kWmQueryEndSession ? 1 : 0;
    default: {
      const WindowProcedure previous = Lookup().previousHostProcedure;
      return previous != nullptr ? call_window_procedure(previous, window, message, word, value)
                                 : default_window_procedure(window, message, word, value);
    }
  }
}

}  // namespace parlino::ui
