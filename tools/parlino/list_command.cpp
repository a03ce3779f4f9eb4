// `parlino list TEXT`: the 13 rows that typing TEXT into the keyword field shows, after the
// list's moves given as options.
#include <array>
#include <cstdio>
#include <string>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"

namespace parlino::cli {
namespace {

// Also printed by UsageError after its message, so it has to end in a newline.
constexpr std::string_view kUsage = "usage: parlino list [OPTIONS] TEXT\n";

void PrintHelp() {
  std::printf(
      "%.*s\nThe 13 rows of the keyword list after typing TEXT in the keyword field (at most 49\n"
      "characters, the first five lower-cased unless the first is \xC3\x84, \xC3\x96 or \xC3\x9C, trimmed).\n"
      "Rows the user added are marked +, rows the user changed *.\n\noptions:\n%.*s"
      "  --tsv                     one row per line: text, TAB, state (N, E, A), TAB, record number\n"
      "  --down, --up              move the list by one line (repeatable, applied in order)\n"
      "  --page-down, --page-up    move the list by one page\n"
      "  --percent P               release the scroll bar's thumb at P (0 to 100)\n\n%.*s",
      static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kCommonOptionsHelp.size()),
      kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

// Hands one parsed move to the engine's method for it; percent is read only for toPercent and
// means nothing in the other kinds.
void ApplyMove(engine::DictionaryEngine& engine, const ListMove& move) {
  switch (move.kind) {
    case ListMove::lineDown:
      engine.LineDown();
      break;
    case ListMove::lineUp:
      engine.LineUp();
      break;
    case ListMove::pageDown:
      engine.PageDown();
      break;
    case ListMove::pageUp:
      engine.PageUp();
      break;
    case ListMove::toPercent:
      engine.ScrollToPercent(move.percent);
      break;
  }
}

}  // namespace

int RunListCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir",  "direction", "lang",      "raw",     "tsv",
                                                  "down", "up",        "page-down", "page-up", "percent"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  if (options->positional.size() > 1) return UsageError(kUsage, "list takes one TEXT");
  // Without TEXT the field counts as empty, so the command still lists rows; more than one TEXT
  // was refused above.
  const auto field = KeywordArgument(options->positional.empty() ? "" : options->positional[0], options->raw);
  // KeywordArgument has printed the reason, so only the exit code is left to give.
  if (!field) return kExitUsage;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  engine::DictionaryEngine& engine = session.engine();
  // Counted after Open, so that only notices raised while filling and moving the list decide the
  // exit code.
  const int notices = session.user().notices();
  // The fill comes before the moves, because they shift a list that must already be there.
  engine.FillListForward(engine::SearchTextFromField(*field), engine::FillMode::typed);
  // Applied in command-line order: with "--page-down --up" the list goes a page forward and then a
  // line back.
  for (const ListMove& move : options->moves) ApplyMove(engine, move);
  // Printed even when a notice came up, so the rows are on standard output although the exit code
  // reports a failure.
  session.PrintRows(stdout);
  // A notice on the way (a damaged index, the library's box in debug mode) is a failure.
  return session.user().notices() == notices ? kExitOk : kExitFailure;
}

}  // namespace parlino::cli
