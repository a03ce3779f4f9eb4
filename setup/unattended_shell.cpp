/*
 * Runs each setup dialog without a user. A TextDialogWindow takes the place of the screen: the
 * dialog's logic fills it in on_init, and then a button command goes to on_command. When that
 * yields no end code, the method returns a fallback or sends a second, closing command, so no
 * dialog waits for input. The language question and plain messages need no window and are printed
 * and answered at once.
 */
#include "setup/unattended_shell.h"

#include "platform/kernel/cp1252.h"
#include "setup/core/copy_dialog.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/disk_prompt.h"
#include "setup/core/setup_texts.h"
#include "setup/core/text_dialog_window.h"
#include "setup/core/welcome_dialog.h"

namespace setup {
namespace {

constexpr std::size_t kEditLimit = 260;

// The folder of a disk in a distribution of folders "disk1", "disk2", ... side by side.
std::string disk_folder_beside(std::string_view source_directory, char disk) {
  // Either separator counts. For "/media/disk1" and disk '2' the parent is "/media"; a bare
  // "disk1" has no separator, so its parent is ".".
  const std::size_t separator = source_directory.find_last_of("\\/");
  const std::string_view parent =
      separator == std::string_view::npos ? std::string_view(".") : source_directory.substr(0, separator);
  return join_path(parent, std::string("disk") + disk);
}

}  // namespace

int UnattendedShell::choose_language(std::string_view question) {
  print(question);
  // The question is answered as if by a button: OK stands for German, cancel for any other
  // language.
  return answers_.language == SetupLanguage::german ? kIdOk : kIdCancel;
}

int UnattendedShell::run_welcome(SetupLanguage, WelcomeDialog& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  return logic.on_command(window, kIdOk).value_or(0);
}

int UnattendedShell::run_directory_dialog(SetupLanguage, DirectoryDialog& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  // Must come after on_init, so that a given directory replaces what the logic put into the field
  // and an empty one leaves it as it is.
  if (!answers_.directory.empty()) window.set_item_text(kDirectoryEdit, answers_.directory);
  // The field is read back instead of the answer, because a directory filled in by on_init is good
  // enough to go on.
  if (window.item_text(kDirectoryEdit, kEditLimit).empty()) {
    std::fputs("setup: no installation directory (--dir DIR)\n", out_);
    return logic.on_command(window, kIdQuit).value_or(0);
  }
  // A directory refused once cannot be typed anew: quit.
  if (const std::optional<int> end = logic.on_command(window, kIdOk)) return *end;
  return logic.on_command(window, kIdQuit).value_or(0);
}

int UnattendedShell::run_copy_dialog(SetupLanguage, CopyDialog& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  return logic.on_command(window, kIdOk).value_or(kCopyQuit);
}

int UnattendedShell::run_disk_prompt(SetupLanguage language, DiskPrompt& logic) {
  TextDialogWindow window;
  logic.on_init(window);
  print(std::string(kInsertDisk.in(language)) + " " + logic.label());
  window.set_item_text(kDiskDirectoryEdit, disk_folder_beside(logic.source_directory(), logic.disk()));
  if (const std::optional<int> end = logic.on_command(window, kIdOk)) return *end;
  // OK gave no end code, and the same folder would be offered on every further try, so the prompt
  // is cancelled.
  return logic.on_command(window, kIdCancel).value_or(kIdCancel);
}

int UnattendedShell::show_message(SetupLanguage, std::string_view text, int) {
  print(text);
  return kIdOk;
}

void UnattendedShell::print(std::string_view cp1252_text) {
  const std::string text = platform::cp1252_to_utf8(cp1252_text);
  std::fprintf(out_, "%s\n", text.c_str());
  // Flushing after each line makes the message visible before the work that follows it.
  std::fflush(out_);
}

}  // namespace setup
