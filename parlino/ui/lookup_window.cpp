/*
 * Creates the lookup window and routes its messages. CreateDictionaryDialog stores the session in
 * the one state behind Lookup() before it makes the window, because kWmInitDialog arrives during
 * that call and Initialise already reads the engine, title and language from there. Afterwards
 * DIALOGDEUTSCH passes commands, list keys, scrolling and row drawing to functions that work on
 * the same state. Activation messages make this window's engine instance current again and, after
 * a click, check anew whether the host takes text.
 */
#include "parlino/ui/lookup_window.h"

#include "molbawin/include/molbawin.h"
#include "parlino/host/host_requests.h"
#include "parlino/host/host_settings.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/document_word.h"
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/lookup_templates.h"
#include "parlino/ui/message_dialogs.h"
#include "parlino/ui/options_dialog.h"
#include "parlino/ui/translation_list.h"
#include "parlino/ui/window_settings.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

constexpr std::string_view kPhoneticFace = "Zudid Iduvidez";
constexpr int kListFontHeight = 15;
constexpr int kEntryFontHeight = 16;
constexpr std::uint32_t kListRowHeight = 15;

Font PhoneticFont(int height) { return create_font({kPhoneticFace, height, 100, Pitch::variable, 0}); }

// The position comes from the client size, while the window keeps its full frame size. With a 640
// x 480 screen, a 400 x 300 client area and a 406 x 325 frame, left is 320 - 200 = 120 and top 240
// - 150 = 90, so the window spans 120 to 526 and 90 to 415.
void CentreOnScreen(Window window) {
  const Rect frame = window_rect(window);
  const Rect client = client_rect(window);
  const Size screen = screen_size();
  const int left = screen.width / 2 - client.width() / 2;
  const int top = screen.height / 2 - client.height() / 2;
  move_window(window, {left, top, left + frame.width(), top + frame.height()});
  set_topmost(window, false);
}

void EnableDocumentButtons(Window window, bool enable) {
  for (int id : kDocumentButtons) enable_window(dialog_item(window, id), enable);
}

void AppendSystemMenuItems(Window window) {
  const Menu menu = system_menu(window);
  append_menu(menu, kMfSeparator, 0, "");
  // The literal is split after the escape because "b" and "e" are hexadecimal digits and would
  // otherwise be read as part of \xDC.
  append_menu(menu, kMfString, kStudyListItem,
              ByLanguage("&\xDC"
                         "bersetzungsliste",
                         "&Study List"));
  append_menu(menu, kMfString, kAbbreviationsItem,
              ByLanguage("&Abk\xFC"
                         "rzungen",
                         "&Abbrevations"));
  append_menu(menu, kMfSeparator, 0, "");
  append_menu(menu, kMfString, kOptionsItem, ByLanguage("&Optionen", "&Options"));
}

// The check comes first because engine() dereferences the pointer, which is null while the state
// holds no session.
void MakeInstanceCurrent() {
  if (Lookup().session.engine != nullptr) SETMOLBAGV(Lookup().engine().instanceState());
}

// Runs inside create_dialog, before CreateDictionaryDialog has the handle. The window is therefore
// recorded first: LookUpWord takes no window argument and depends on the state.
void Initialise(Window window) {
  LookupState& state = Lookup();
  state.window = window;
  if (!host::ReadCtl3dOff()) subclass_dialog_3d(window);
  state.engine().ForgetCachedBlock();
  CentreOnScreen(window);
  SizePictureButtons(window);
  set_window_text(window, state.session.title);
  state.previousListProcedure = set_window_procedure(dialog_item(window, kKeywordList), NEWLISTWNDPROC);
  state.previousEditProcedure = set_window_procedure(dialog_item(window, kKeywordField), NEWEDITWNDPROC);
  set_scroll_range(dialog_item(window, kListScrollBar), 0, 100);

  std::string word;
  const std::int16_t read = ReadDocumentWord(word, kNoMove);
  // An overlong selection shows that the document can be read, so the buttons stay enabled for it;
  // any other non-zero result disables them. The window opens in either case, with whatever word
  // was read.
  if (read != 0 && read != kSelectionTooLong) EnableDocumentButtons(window, false);
  word = engine::TrimWord(word);
  // Starting values for the buttons and the label. They have to come before LookUpWord, which
  // shows an entry with its own label and buttons and would otherwise be overwritten.
  enable_window(dialog_item(window, kSaveButton), false);
  enable_window(dialog_item(window, kVersionButton), false);
  state.newColour = ui::ReadNewColor();
  state.changeColour = ui::ReadChangeColor();
  set_dialog_item_text(window, kEntryLabel, engine::DictionaryEntryTitle(state.session.language, ""));

  state.listFont = PhoneticFont(kListFontHeight);
  state.entryFont = PhoneticFont(kEntryFontHeight);
  LookUpWord(word);
  send_dialog_item_message(window, kEntryPane, kWmSetFont, static_cast<WParam>(state.entryFont));
  // The list and the keyword field share listFont, so it must stay alive until both controls are
  // done with it.
  send_dialog_item_message(window, kKeywordList, kWmSetFont, static_cast<WParam>(state.listFont));
  send_dialog_item_message(window, kKeywordField, kWmSetFont, static_cast<WParam>(state.listFont));
  AppendSystemMenuItems(window);
  set_focus(dialog_item(window, kKeywordField));
}

// The result tells the dialog manager whether the message is used up. The default branch calls the
// default procedure itself and returns 1, so that the system's own items, such as Move and Close,
// are not carried out twice.
LResult SystemCommand(Window window, WParam item, LParam value) {
  switch (item) {
    case kOptionsItem:
      RunOptionsDialog(window, Lookup().session.language);
      return 0;
    case kStudyListItem:
      ShowTranslationList(Lookup().session.language, window);
      return 0;
    case kAbbreviationsItem:
      show_help(window, HelpFilePath(), HelpCommand::context, 140);
      return 0;
    default:
      default_window_procedure(window, kWmSysCommand, item, value);
      return 1;
  }
}

// The window is modeless, so the host's document can change while it is open; each activation by
// mouse therefore sets the document buttons afresh.
void ClickActivated(Window window) {
  EnableDocumentButtons(window, HostCanTakeText());
  set_focus(dialog_item(window, kKeywordField));
  MakeInstanceCurrent();
}

}  // namespace

LookupState& Lookup() {
  static LookupState state;
  return state;
}

// The stored handle can outlive its window, so it is tested before it is handed out.
Window DictionaryWindow() { return is_window(Lookup().window) ? Lookup().window : Window::none; }

// Any earlier window must be closed by now: the reset drops its font handles, saved procedures and
// engine pointer without releasing them. The session's engine must not be null, since Initialise
// uses it unchecked, while user may be null.
Window CreateDictionaryDialog(const LookupSession& session, Window host) {
  LookupState& state = Lookup();
  state = LookupState{};
  state.session = session;
  state.host = host;
  if (session.user != nullptr) SetHelpFilePath(session.engine->helpFilePath());
  const Window window = create_dialog(LookupTemplateName(session.language), host, DIALOGDEUTSCH);
  if (window == Window::none) {
    // Clears the session again, so that no engine pointer stays behind for a window that does not
    // exist.
    state = LookupState{};
    return Window::none;
  }
  if (session.user != nullptr) session.user->SetDictionaryWindow(window);
  return window;
}

LResult DIALOGDEUTSCH(Window window, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmInitDialog:
      Initialise(window);
      // Zero keeps the focus Initialise gave the keyword field; a non-zero result would let the
      // dialog manager set it to the first tab stop.
      return 0;
    case kWmCommand:
      return LookupCommand(static_cast<int>(word), high_word(value));
    case kWmSysCommand:
      return SystemCommand(window, word, value);
    case kWmClose:
      CloseDictionaryWindow();
      RestoreHostWindow(true);
      return 0;
    case kWmActivate:
      if (low_word(word) != kWaClickActive) return 1;
      ClickActivated(window);
      return 0;
    case kWmActivateApp:
      if (word != 0) MakeInstanceCurrent();
      return 1;
    case kWmPaint:
      // Nothing is drawn, but the pair marks the area as painted; without it the paint message
      // would keep coming back.
      end_paint(window, begin_paint(window));
      return 0;
    case kWmDrawItem:
      return DrawLookupItem(*reinterpret_cast<const DrawItemRequest*>(value));
    // The list asks for its fixed row height while it is being created, before Initialise has made
    // any font, so the answer is a constant. It equals kListFontHeight, and the two should change
    // together.
    case kWmMeasureItem: {
      auto* request = reinterpret_cast<MeasureItemRequest*>(value);
      if (request->control_id != kKeywordList) return 0;
      request->item_height = kListRowHeight;
      return 1;
    }
    // This result is no handled flag but goes to the list box: -1 asks for its default action, -2
    // for none, and 0 or more names a row to act on.
    case kWmVKeyToItem:
      return LookupListKey(word, high_word(value));
    case kWmVScroll:
      if (Window bar = window_of_word(high_word(value)); control_id(bar) == kListScrollBar) {
        LookupScroll(word, low_word(value));
        return 1;
      }
      return 0;
    case kWmLButtonDblClk:
      RunOptionsDialog(window, Lookup().session.language);
      return 1;
    default:
      return 0;
  }
}

}  // namespace parlino::ui
