// setup: installs PARLINO from its distribution folder, asking with its dialogs; with
// --unattended the dialogs' answers come from the command line and the messages are printed.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "setup/core/setup_program.h"
#include "setup/dialogs/window_shell.h"
#include "setup/unattended_shell.h"

namespace {

constexpr int kExitInstalled = 0;
constexpr int kExitNotInstalled = 1;
// Kept apart from 1, so that a script can tell a wrong call from an installation that did not
// finish.
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: setup [--unattended [--lang de|en] [--dir DIR]]\n"
    "Installs PARLINO from the distribution folder (the current directory, or the one\n"
    "setup lies in): every file of its setup.inf, the phonetic font and the settings.\n"
    "  --unattended  answer the dialogs from these options and print the messages\n"
    "  --lang        the dialogs' language (default de)\n"
    "  --dir DIR     the installation directory (default: the one the dialog proposes)\n"
    "Unattended, the exit status is 0 when the installation finished, 1 when it did not.\n";

int usage_error(const std::string& problem) {
  std::fprintf(stderr, "setup: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

std::string program_directory() {
  char path[PATH_MAX];
  // readlink does not terminate the string, so the length it returns marks the end. A failure
  // gives -1 and an empty directory as the result.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string_view program(path, static_cast<std::size_t>(length));
  return std::string(program.substr(0, program.rfind('/')));
}

}  // namespace

int main(int argc, char** argv) {
  bool unattended = false;
  // Remembers that --lang or --dir was seen. They are judged only after the loop, so they may
  // stand before or after --unattended.
  bool answers_given = false;
  setup::UnattendedAnswers answers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Answers at once: arguments after it are not looked at, but a wrong one before it has already
    // ended the program.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kExitInstalled;
    } else if (arg == "--unattended") {
      // An option that lacks its value fails the `i + 1 < argc` test below and ends up in the last
      // branch: "--unattended --dir" reports '--dir' as an unknown argument.
      unattended = true;
    } else if (arg == "--lang" && i + 1 < argc) {
      const std::string_view language = argv[++i];
      if (language != "de" && language != "en") return usage_error("--lang takes de or en");
      answers_given = true;
      answers.language = language == "de" ? setup::SetupLanguage::german : setup::SetupLanguage::english;
    } else if (arg == "--dir" && i + 1 < argc) {
      answers_given = true;
      answers.directory = argv[++i];
      if (answers.directory.empty()) return usage_error("--dir needs a directory");
    } else {
      return usage_error("unknown argument '" + std::string(arg) + "'");
    }
  }
  if (!unattended) {
    if (answers_given) return usage_error("--lang and --dir answer the dialogs of --unattended");
    // In windows the exit status is that of the message loop; only the unattended run maps the
    // outcome of run_setup to 0 or 1.
    return setup::dialogs::run_setup_with_windows(program_directory());
  }
  setup::UnattendedShell shell(answers, stdout);
  setup::SetupState state;
  const setup::SetupOutcome outcome = setup::run_setup(shell, state, program_directory());
  return outcome == setup::SetupOutcome::installed ? kExitInstalled : kExitNotInstalled;
}
