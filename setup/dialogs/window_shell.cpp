/*
 * Runs setup in windows. The run_ methods show a dialog with its own procedure, hand that
 * procedure the address of the caller's logic object and return the dialog's result as an int.
 * run_setup_with_windows makes its registrations first, then creates the main window, lets
 * run_setup ask its questions through the shell and enters the message loop only after that has
 * returned. The posted close message ends that loop, and the loop's exit code, not the outcome of
 * run_setup, is the result.
 */
#include "setup/dialogs/window_shell.h"

#include "platform/ui/accelerators.h"
#include "platform/ui/application.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "setup/core/setup_program.h"
#include "setup/core/setup_texts.h"
#include "setup/dialogs/setup_procedures.h"
#include "setup/dialogs/setup_resources.h"

namespace setup::dialogs {
namespace {

namespace ui = platform::ui;

// The cast drops the type of `logic`, so `procedure` has to be one that casts the parameter back
// to the same Logic type.
template <typename Logic>
int run_dialog(SetupDialog dialog, SetupLanguage language, Window owner, ui::DialogProcedure procedure, Logic& logic) {
  return static_cast<int>(
      ui::dialog_box(template_name(dialog, language), owner, procedure, reinterpret_cast<LParam>(&logic)));
}

}  // namespace

int WindowShell::choose_language(std::string_view question) {
  MessageRequest request{question, kNoHelp};
  // No language is chosen yet at this point, so the template is the German one whatever the user
  // picks. `request` lives in this stack frame and stays valid while the modal dialog runs.
  const LResult answer = ui::dialog_box(template_name(SetupDialog::choose_language, SetupLanguage::german), owner_,
                                        MSGHILFEBOX, reinterpret_cast<LParam>(&request));
  // An answer other than 1, such as 0 or -1, counts as a cancel.
  return answer == 1 ? kIdOk : kIdCancel;
}

int WindowShell::run_welcome(SetupLanguage language, WelcomeDialog& logic) {
  return run_dialog(SetupDialog::welcome, language, owner_, SETUP, logic);
}

int WindowShell::run_directory_dialog(SetupLanguage language, DirectoryDialog& logic) {
  return run_dialog(SetupDialog::directory, language, owner_, MAININITSETUP, logic);
}

int WindowShell::run_copy_dialog(SetupLanguage language, CopyDialog& logic) {
  return run_dialog(SetupDialog::copy, language, owner_, COPYSETUP, logic);
}

int WindowShell::run_disk_prompt(SetupLanguage language, DiskPrompt& logic) {
  return run_dialog(SetupDialog::disk_prompt, language, owner_, DISKETTENWECHSEL, logic);
}

int WindowShell::show_message(SetupLanguage language, std::string_view text, int help_id) {
  return ShowSetupMessage(owner_, language, text, help_id);
}

int run_setup_with_windows(const std::string& program_directory) {
  ui::start_window_system();
  ui::register_3d_look();
  ui::auto_subclass_3d(true);
  register_setup_templates();
  register_setup_icons();
  register_setup_accelerators();
  // A class already registered under this name is kept, so a second call in one process does not
  // register it again.
  if (ui::registered_class_procedure(kMainWindowClass) == nullptr) {
    ui::register_window_class(kMainWindowClass, MAINWNDPROC);
  }
  const ui::AcceleratorTable accelerators = ui::load_accelerators(kSetupAccelerators);
  const ui::Size screen = ui::screen_size();
  const Window main_window = ui::create_window(kMainWindowClass, kMainWindowCaption, ui::kWsPopup,
                                               {0, 0, screen.width, screen.height}, Window::none, 0);
  // The dialogs own no window: disabling a modal dialog's owner disables its Qt child
  // windows too, the dialog itself among them, so one owned by the main window could not be
  // used.
  WindowShell shell(Window::none);
  SetupState state;
  run_setup(shell, state, program_directory);
  // A quit only reaches a running loop: the main window closes, and so is destroyed, in it.
  ui::post_message(main_window, ui::kWmClose);
  const int exit_code = ui::run_message_loop(main_window, accelerators);
  ui::unregister_3d_look();
  return exit_code;
}

}  // namespace setup::dialogs
