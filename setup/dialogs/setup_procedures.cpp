/*
 * Connects the platform's window messages with setup's decision logic. For four dialogs the shared
 * logic_procedure keeps the logic's address in the dialog's user data at creation, lets the logic
 * fill the controls, and later hands it the button clicks until an answer ends the dialog. The
 * message box decides for itself from a MessageRequest, and ShowSetupMessage opens it modally. The
 * main window's procedure serves only help, focus and the end of the message loop.
 */
#include "setup/dialogs/setup_procedures.h"

#include "platform/ui/application.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "setup/core/copy_dialog.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/disk_prompt.h"
#include "setup/core/setup_texts.h"
#include "setup/core/welcome_dialog.h"
#include "setup/dialogs/platform_dialog_window.h"
#include "setup/dialogs/setup_resources.h"

namespace setup::dialogs {
namespace {

namespace ui = platform::ui;

// The position comes from the client area, while the window keeps the size of its frame: on a
// screen 640 wide, a client area 400 wide gives left = 320 - 200 = 120.
void centre_on_screen(Window dialog) {
  const ui::Size screen = ui::screen_size();
  const ui::Rect frame = ui::window_rect(dialog);
  const ui::Rect client = ui::client_rect(dialog);
  const int left = screen.width / 2 - client.width() / 2;
  const int top = screen.height / 2 - client.height() / 2;
  ui::move_window(dialog, {left, top, left + frame.width(), top + frame.height()});
}

// Controls also send kWmCommand for other events, such as edits of a text field; the high word
// tells them apart.
bool is_click(LParam value) { return ui::high_word(value) == ui::kBnClicked; }

// The cast cannot check the type, so Logic must be the one the caller passed at creation. The
// dialog does not own the object, which has to outlive it.
template <typename Logic>
Logic& logic_of(Window dialog) {
  return *reinterpret_cast<Logic*>(ui::user_data(dialog));
}

// What the four procedures of the installation's own dialogs share: the logic comes in as
// the creation parameter; clicks go to it, and what it answers ends the dialog.
template <typename Logic>
LResult logic_procedure(Window dialog, Message message, WParam word, LParam value, bool topmost = false) {
  switch (message) {
    case ui::kWmInitDialog: {
      // This comes first because logic_of reads it, for on_init below and for every later click.
      ui::set_user_data(dialog, value);
      ui::subclass_dialog_3d(dialog);
      centre_on_screen(dialog);
      if (topmost) ui::set_topmost(dialog, true);
      PlatformDialogWindow window(dialog);
      logic_of<Logic>(dialog).on_init(window);
      return 1;
    }
    case ui::kWmCommand: {
      if (!is_click(value)) return 0;
      PlatformDialogWindow window(dialog);
      // The test is whether there is an answer, not its number, so Quit's 0 ends the dialog too.
      if (const std::optional<int> end = logic_of<Logic>(dialog).on_command(window, static_cast<int>(word))) {
        ui::end_dialog(dialog, *end);
      }
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

// kWmClose has no case here: the default procedure destroys the window, and the kWmDestroy that
// follows ends the loop.
LResult MAINWNDPROC(Window window, Message message, WParam word, LParam value) {
  switch (message) {
    case ui::kWmDestroy:
      ui::quit_message_loop(0);
      return 0;
    case ui::kWmSetFocus:
      ui::set_focus(Window::none);
      return 0;
    case ui::kWmCommand:
      if (word == static_cast<WParam>(kIdHelp))
        ui::show_help(window, kHelpFile, ui::HelpCommand::context, kHelpContents);
      return 0;
    case ui::kWmCreate:
      return 0;
    default:
      return ui::default_window_procedure(window, message, word, value);
  }
}

LResult SETUP(Window dialog, Message message, WParam word, LParam value) {
  return logic_procedure<WelcomeDialog>(dialog, message, word, value);
}

LResult MAININITSETUP(Window dialog, Message message, WParam word, LParam value) {
  // The logic runs first, so the edit field already holds its text when it gets the focus.
  const LResult result = logic_procedure<DirectoryDialog>(dialog, message, word, value);
  if (message != ui::kWmInitDialog) return result;
  ui::set_focus(ui::dialog_item(dialog, kDirectoryEdit));
  // A 1 would let the platform choose the focus itself.
  return 0;  // the focus is set
}

LResult COPYSETUP(Window dialog, Message message, WParam word, LParam value) {
  return logic_procedure<CopyDialog>(dialog, message, word, value);
}

LResult DISKETTENWECHSEL(Window dialog, Message message, WParam word, LParam value) {
  return logic_procedure<DiskPrompt>(dialog, message, word, value, true);
}

LResult MSGHILFEBOX(Window dialog, Message message, WParam word, LParam value) {
  switch (message) {
    case ui::kWmInitDialog: {
      // The request is read only during creation and is not kept in the user data.
      const auto* request = reinterpret_cast<const MessageRequest*>(value);
      ui::subclass_dialog_3d(dialog);
      ui::set_dialog_item_text(dialog, kQuestionText, request->text);
      centre_on_screen(dialog);
      ui::set_topmost(dialog, true);
      if (request->help_id == kNoHelp) ui::enable_window(ui::dialog_item(dialog, kIdHelp), false);
      return 1;
    }
    case ui::kWmCommand:
      if (!is_click(value)) return 0;
      if (word == static_cast<WParam>(kIdOk)) ui::end_dialog(dialog, 1);
      if (word == static_cast<WParam>(kIdCancel)) ui::end_dialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

int ShowSetupMessage(Window owner, SetupLanguage language, std::string_view text, int help_id) {
  // A local is enough, since dialog_box returns only after the dialog has ended.
  MessageRequest request{text, help_id};
  const LResult result = ui::dialog_box(template_name(SetupDialog::message, language), owner, MSGHILFEBOX,
                                        reinterpret_cast<LParam>(&request));
  // An end value other than 1 counts as not confirmed, for example the -99 with which the test
  // script ends a stray dialog.
  return result == 1 ? 1 : 0;
}

}  // namespace setup::dialogs
