// `parlino lookup WORD`: the entry of the exact keyword when the dictionary has it, else
// the rows around the place where WORD would stand.
#include <cstdio>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"

namespace parlino::cli {
namespace {

constexpr std::string_view kUsage = "usage: parlino lookup [OPTIONS] WORD\n";

void PrintHelp() {
  std::printf("%.*s\nShows the entry of WORD (title, then text). When the dictionary has no such keyword,\n"
              "prints the keyword list where WORD would stand and exits with 4.\n\noptions:\n%.*s\n%.*s",
              static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kCommonOptionsHelp.size()),
              kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

}  // namespace

int RunLookupCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  const auto word = SoleKeywordArgument(*options, kUsage, "lookup takes one WORD");
  if (!word) return kExitUsage;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  const std::string trimmed = engine::TrimWord(*word);
  if (!trimmed.empty() && session.SelectKeyword(trimmed)) {
    const int notices = session.user().notices();
    session.engine().ShowEntry(1);
    session.PrintEntry(stdout);
    return session.user().notices() == notices ? kExitOk : kExitFailure;
  }
  session.engine().FillListForward(engine::SearchTextFromField(*word), engine::FillMode::typed);
  session.PrintRows(stdout);
  return kExitNoKeyword;
}

}  // namespace parlino::cli
