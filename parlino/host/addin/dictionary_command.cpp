// The two dictionary commands: one data set and one lookup window at a time, over the host.
#include <string>

#include "parlino/engine/messages.h"
#include "parlino/host/addin/addin_state.h"
#include "parlino/host/addin/exports.h"
#include "parlino/host/host_requests.h"
#include "parlino/ui/lookup_window.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/window.h"

namespace parlino::addin {
namespace {

using dataset::Direction;
using settings::UiLanguage;

std::string Title(Direction direction, UiLanguage language) {
  const bool english = language == UiLanguage::english;
  if (direction == Direction::englishGerman) {
    return english ? "Parlino V1.3 English/German" : "Parlino V1.3 Englisch/Deutsch";
  }
  return english ? "Parlino V1.3 German/English" : "Parlino V1.3 Deutsch/Englisch";
}

std::string CreationFailedText(Direction direction, UiLanguage language) {
  if (language == UiLanguage::german) return "Der Dialog konnte nicht aufgebaut werden!";
  return direction == Direction::germanEnglish ? "Could not create the dialog!" : "Could not create dialog!";
}

}  // namespace

// Builds user, engine, data set and window in that order, and on a failure gives back what had
// been acquired. The user and engine objects themselves stay in the state until a later command
// replaces them.
void DictionaryCommand(Direction direction) {
  AddinState& state = Addin();
  const HostAnswer host = GetHostWindow();
  if (host.result != 0) {
    ShowInternalError(std::to_string(host.result), "Interner Fehler(DictionaryEnglish wdGetHwnd)!");
    return;
  }
  // An open window is just brought into focus, whichever direction was asked for. Returning here
  // also keeps the engine and user that window works with from being replaced below.
  if (const platform::ui::Window open = ui::DictionaryWindow(); open != platform::ui::Window::none) {
    platform::ui::set_focus(open);
    return;
  }
  state.hostWindow = platform::ui::window_of_word(static_cast<std::uint16_t>(host.value));
  // The old engine was built on the old user, so it is destroyed first; replacing the user before
  // it would leave the engine with a user that is gone.
  state.engine.reset();
  state.user = std::make_unique<ui::AddinUser>(state.language, state.hostWindow);
  state.engine = std::make_unique<engine::DictionaryEngine>(*state.user, state.language);
  // The two need each other: the engine's constructor takes the user, so the user can learn of the
  // engine only afterwards.
  state.user->AttachEngine(state.engine.get());
  state.engine->ReadDebugFlag();
  if (!state.engine->AcquireEngine()) {
    state.engine->ReportNoMemory(direction);
    return;
  }
  // From here on the engine is acquired, so each failing path must release it before returning;
  // once the set is open, it is closed first.
  if (const std::int16_t opened = state.engine->OpenDictionarySet(direction); opened != engine::kOpenOk) {
    state.engine->ReportFailedOpen(opened);
    state.engine->ReleaseEngine();
    return;
  }
  ui::LookupSession session;
  // Plain pointers: the state remains the owner, and both objects must outlive the window.
  session.engine = state.engine.get();
  session.user = state.user.get();
  session.direction = direction;
  session.language = state.language;
  // A title that cannot be converted becomes empty rather than stopping the command.
  session.title = platform::utf8_to_cp1252(Title(direction, state.language)).value_or(std::string());
  session.searchCursor = state.searchCursor;
  if (ui::CreateDictionaryDialog(session, state.hostWindow) == platform::ui::Window::none) {
    ui::ShowNotice(state.language, platform::ui::Window::none, CreationFailedText(direction, state.language),
                   ui::kNoHelp);
    // The data set and the instance go with the window that could not be made.
    state.engine->CloseDictionarySet();
    state.engine->ReleaseEngine();
    return;
  }
  // Reached only with a window in place. The data set stays open and the engine acquired, for the
  // window to use after this function returns.
  ui::SubclassHostWindow(state.hostWindow);
}

}  // namespace parlino::addin
