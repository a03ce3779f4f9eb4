/*
 * Copies the files of an installation from a dialog. OK starts copy_all, which walks the numbered
 * application lines, works out each destination, checks that the source is there, prompting for a
 * disk if it is not, and installs the file. install leaves its message in output_text_ and
 * copy_all shows it. A failure that cancels returns kCopyQuit at once without undoing earlier
 * files here; after the last line finish_installation runs.
 */
#include "setup/core/copy_dialog.h"

#include "platform/kernel/file_install.h"
#include "platform/kernel/file_services.h"
#include "setup/core/disk_prompt.h"
#include "setup/core/finishing.h"
#include "setup/core/setup_texts.h"
#include "setup/core/startup_directory.h"

namespace setup {

void CopyDialog::on_init(DialogWindow& window) {
  window.set_item_text(kDestinationText, state_.installation_directory);
  window.set_item_text(kSourceText, state_.source_directory);
}

std::optional<int> CopyDialog::on_command(DialogWindow& window, int id) {
  if (id == kIdOk) return copy_all(window);
  if (id == kIdQuit) return kCopyQuit;
  return std::nullopt;
}

int CopyDialog::copy_all(DialogWindow& window) {
  window.set_wait_cursor(true);
  window.set_item_text(kMainText, kPleaseWait.in(state_.language));
  // Carried from line to line, because a code other than 0 to 3 means "same place as before".
  // Codes 2, x, 0 give the system directory, the system directory again, then the installation
  // directory; an unknown code on the first line gives the installation directory.
  std::string destination = state_.installation_directory;
  // Lines are numbered from 1 and the first number not found ends the loop, so a gap in the
  // numbering hides the lines after it.
  for (int n = 1;; ++n) {
    const std::optional<InfLine> line = read_application_line(state_.setup_inf, n);
    if (!line) break;
    const std::string source_name = line->source_name();
    destination = destination_for(line->destination, destination);
    window.set_item_text(kSourceText, join_path(state_.source_directory, source_name));
    // A name that leaves its directory cannot be a file of the medium.
    if (!is_plain_file_name(line->destination_name)) {
      output_text_ = fill_in(kSourceUnreadable.in(state_.language), {source_name, state_.source_directory});
      output_text_ = within_output_buffer(output_text_ + std::string(kInstallationCancelledLine.in(state_.language)));
      shell_.show_message(state_.language, output_text_, kHelpContents);
      return kCopyQuit;
    }
    if (!wait_for_source(window, *line, source_name)) {
      shell_.show_message(state_.language, kInstallationCancelled.in(state_.language), kHelpContents);
      return kCopyQuit;
    }
    window.set_item_text(kDestinationText, join_path(destination, line->destination_name));
    switch (install(source_name, line->destination_name, destination)) {
      case FileOutcome::cancel:
        // install has already put the reason in output_text_; the cancellation line is added after
        // it.
        output_text_ = within_output_buffer(output_text_ + std::string(kInstallationCancelledLine.in(state_.language)));
        shell_.show_message(state_.language, output_text_, kHelpContents);
        return kCopyQuit;
      // A file in use costs only that file: the message is shown and the loop goes on with the
      // next line.
      case FileOutcome::in_use:
        shell_.show_message(state_.language, output_text_, kNoHelp);
        break;
      case FileOutcome::done:
        window.set_wait_cursor(false);
        break;
    }
  }
  finish_installation(state_);
  return kCopyFinished;
}

std::string CopyDialog::destination_for(char destination, const std::string& previous) {
  switch (destination) {
    case '0':
      return state_.installation_directory;
    case '1':
      return state_.windows_directory;
    case '2':
      return state_.system_directory;
    case '3':
      return startup_directory(state_, shell_);
    default:
      return previous;
  }
}

bool CopyDialog::wait_for_source(DialogWindow& window, const InfLine& line, const std::string& source_name) {
  // A result of 0 means the file was found, so no prompt is needed.
  if (platform::files().exists(join_path(state_.source_directory, source_name)) == 0) return true;
  // The copy window is hidden while the prompt runs. It stays hidden if the prompt is refused,
  // since copy_all then ends with kCopyQuit.
  window.hide();
  DiskPrompt prompt(state_, read_disk_label(state_.setup_inf, line.disk), line.disk, source_name);
  if (shell_.run_disk_prompt(state_.language, prompt) != kIdOk) return false;
  window.show();
  return true;
}

CopyDialog::FileOutcome CopyDialog::install(const std::string& source_name, const std::string& destination_name,
                                            const std::string& destination) {
  // Asked as the system's version services are asked before an installation; the
  // answer changes nothing here.
  platform::find_file_destination(destination_name, destination, true);
  platform::InstallRequest request;
  request.source_name = source_name;
  request.destination_name = destination_name;
  request.source_directory = state_.source_directory;
  request.destination_directory = destination;
  request.current_directory = state_.source_directory;
  request.options = platform::kInstallKeepOldCopy;
  const std::uint32_t flags = platform::install_file(request).flags;
  const SetupLanguage language = state_.language;
  // Several flags can be set at once and the first match wins, so the order decides both message
  // and outcome. Unreadable together with in use is reported as unreadable and cancels, while in
  // use alone lets the copying continue. Flags not tested here count as done.
  if (flags & platform::kInstallSourceUnreadable) {
    output_text_ = fill_in(kSourceUnreadable.in(language), {source_name, state_.source_directory});
  } else if (flags & platform::kInstallOutOfSpace) {
    output_text_ = fill_in(kOutOfDiskSpace.in(language), {destination_name, destination});
  } else if (flags & platform::kInstallTemporaryFileLeft) {
    output_text_ = std::string(kTemporaryFileLeft.in(language));
  } else if (flags & platform::kInstallFileInUse) {
    output_text_ = fill_in(kFileInUse.in(language), {destination_name});
    return FileOutcome::in_use;
  } else if (flags & platform::kInstallCannotCreate) {
    output_text_ = fill_in(kDirectoryMissing.in(language), {destination});
  } else if (flags & platform::kInstallOutOfMemory) {
    output_text_ = std::string(kOutOfMemory.in(language));
  } else {
    return FileOutcome::done;
  }
  return FileOutcome::cancel;
}

}  // namespace setup
