// `parlino show KEYWORD`: what the entry pane and its title show for that keyword's row.
#include <cstdio>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"

namespace parlino::cli {
namespace {

constexpr std::string_view kUsage = "usage: parlino show [OPTIONS] KEYWORD\n";

void PrintHelp() {
  std::printf(
      "%.*s\nPrints the entry pane's title on the first line and the entry text after it. The\n"
      "lookup counts as an explicit one in the keyword's statistics.\n\noptions:\n%.*s"
      "  --no-count                do not count the lookup\n\n%.*s",
      static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kCommonOptionsHelp.size()),
      kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

}  // namespace

int RunShowCommand(std::span<char* const> args) {
  // Without "yes" in this list, a question the engine asks is put to the user on a terminal and
  // refused elsewhere.
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw", "no-count"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  // No options does not mean an error: after --help the exit code handed back is kExitOk.
  if (!options) return exitCode;
  const auto keyword = SoleKeywordArgument(*options, kUsage, "show takes one KEYWORD");
  if (!keyword) return kExitUsage;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  if (!session.SelectKeyword(*keyword)) {
    session.ReportKeyNotFound(*keyword);
    return kExitNoKeyword;
  }
  // Counted after opening and selecting, so that only notices raised from here on decide the exit
  // code. If it was 1 before and is 2 at the end, the command returns kExitFailure although the
  // entry pane was printed.
  const int notices = session.user().notices();
  // 1 counts this as an explicit lookup in the keyword's statistics, 0 leaves them alone.
  session.engine().ShowEntry(options->noCount ? 0 : 1);
  session.PrintEntry(stdout);
  return session.user().notices() == notices ? kExitOk : kExitFailure;
}

}  // namespace parlino::cli
