/*
 * Plays a user in front of setup's dialogs: each run method initialises the dialog's logic on a
 * text-only window, notes what tests want to see, then feeds it presses from that dialog's queue.
 * Queues are consumed, so several disk prompts in one run share one script, each continuing where
 * the last stopped. Labels, messages and press counts pile up in the shell for the test to read.
 */
#include "support/scripted_shell.h"

#include <gtest/gtest.h>

#include "setup/core/copy_dialog.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/disk_prompt.h"
#include "setup/core/welcome_dialog.h"

namespace setup::testing {
namespace {

// Presses until the logic ends the dialog; a script that runs out presses `closing`, as a
// person closing a dialog still open would, so a failing test cannot loop.
template <typename Logic>
int run_script(Logic& logic, DialogWindow& window, std::deque<Press>& script, int edit, int closing,
               int* presses = nullptr) {
  while (!script.empty()) {
    Press press = std::move(script.front());
    script.pop_front();
    if (press.before) press.before();
    // The text is set after `before` and ahead of the button, so the logic sees both. An empty
    // text leaves the edit unchanged.
    if (!press.edit_text.empty()) window.set_item_text(edit, press.edit_text);
    if (presses != nullptr) ++*presses;
    // The test is whether a result exists, not its value, since Quit ends a dialog with 0.
    if (const std::optional<int> end = logic.on_command(window, press.button)) return *end;
  }
  ADD_FAILURE() << "a dialog is still open at the end of its script";
  // The failure above does not stop the test, so a result is still needed: that of the closing
  // button, or -1 if even that leaves the dialog open.
  return logic.on_command(window, closing).value_or(-1);
}

}  // namespace

int ScriptedShell::choose_language(std::string_view text) {
  question = std::string(text);
  return language_button;
}

int ScriptedShell::run_welcome(SetupLanguage, WelcomeDialog& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  return run_script(logic, window, welcome, 0, kIdQuit);
}

int ScriptedShell::run_directory_dialog(SetupLanguage, DirectoryDialog& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  // Read before the script runs, because a press may overwrite the proposal.
  proposed_directory = window.item_text(kDirectoryEdit, 1000);
  return run_script(logic, window, directory, kDirectoryEdit, kIdQuit);
}

int ScriptedShell::run_copy_dialog(SetupLanguage, CopyDialog& logic) {
  // This window is a member, not a local, so its last texts can be read after the dialog has
  // ended.
  logic.on_init(copy_window);
  return run_script(logic, copy_window, copy, 0, kIdQuit);
}

int ScriptedShell::run_disk_prompt(SetupLanguage, DiskPrompt& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  disk_labels.push_back(window.item_text(kDiskLabelText, 1000));
  proposed_disk_folder = window.item_text(kDiskDirectoryEdit, 1000);
  return run_script(logic, window, disk_prompt, kDiskDirectoryEdit, kIdCancel, &disk_presses);
}

int ScriptedShell::show_message(SetupLanguage, std::string_view text, int help_id) {
  messages.push_back({std::string(text), help_id});
  return kIdOk;
}

}  // namespace setup::testing
