// `parlino lookup WORD`: the entry of the exact keyword when the dictionary has it, else of
// the keyword its stem is, else the rows around the place where WORD would stand.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"
#include "terminal_text.h"
#include "word_stems.h"

namespace parlino::cli {
namespace {

constexpr std::string_view kUsage = "usage: parlino lookup [OPTIONS] WORD\n";

void PrintHelp() {
  std::printf(
      "%.*s\nShows the entry of WORD (title, then text). When the dictionary has no such keyword,\n"
      "shows the entry of the first of WORD's stems (by hunspell in the source language) that is\n"
      "one, saying which; failing that, prints the keyword list where WORD would stand and exits\n"
      "with 4.\n\noptions:\n%.*s"
      "  --exact                   no stems: only WORD as typed and as the keyword field takes it\n\n%.*s",
      static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kCommonOptionsHelp.size()),
      kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

// Passing the whole length as the number of leading characters lowers the entire text, not just
// its capitals at the start.
std::string AnsiLower(std::string_view text) { return dataset::LowerLeading(text, text.size()); }

// Both forms are meant for messages on the terminal: with --raw the bytes are shown escaped,
// otherwise the keyword is converted.
std::string Shown(std::string_view word, bool raw) { return raw ? EscapedForTerminal(word) : ShownKeyword(word); }

// Notes go to standard error, so standard output holds just the entry and can be piped on.
void PrintNote(engine::UiLanguage language, std::string_view word, std::string_view taken, bool raw) {
  const bool german = language == engine::UiLanguage::german;
  std::fprintf(stderr,
               german ? "parlino: \"%s\" ist kein Stichwort; gezeigt wird \"%s\"\n"
                      : "parlino: \"%s\" is not a keyword; showing \"%s\"\n",
               Shown(word, raw).c_str(), Shown(taken, raw).c_str());
}

void PrintStemNote(engine::UiLanguage language, std::string_view word, std::string_view stem, bool raw) {
  const bool german = language == engine::UiLanguage::german;
  std::fprintf(stderr,
               german ? "parlino: \"%s\" ist kein Stichwort; gezeigt wird sein Wortstamm: %s \u2192 %s\n"
                      : "parlino: \"%s\" is not a keyword; showing its stem: %s \u2192 %s\n",
               Shown(word, raw).c_str(), Shown(word, raw).c_str(), Shown(stem, raw).c_str());
}

// Prints the heading alone; LookUp puts the rows after it, on its own output stream.
void PrintNotFound(engine::UiLanguage language, std::string_view word, bool raw) {
  const bool german = language == engine::UiLanguage::german;
  std::fprintf(stderr,
               german ? "parlino: \"%s\" ist kein Stichwort; die Stichw\xC3\xB6rter, wo es st\xC3\xBCnde:\n"
                      : "parlino: \"%s\" is not a keyword; the keywords where it would stand:\n",
               Shown(word, raw).c_str());
}

// Shows the entry of the selected row; exit code.
int ShowSelected(LookupSession& session, std::FILE* out) {
  // The entry is printed in any case, but a notice raised by ShowEntry in between turns the result
  // into a failure.
  const int notices = session.user().notices();
  session.engine().ShowEntry(1);
  session.PrintEntry(out);
  return session.user().notices() == notices ? kExitOk : kExitFailure;
}

}  // namespace

// Tries from the strictest match to the loosest: the keyword as typed, the keys that fold alike,
// the field's form of the word, its stems, and last the plain list. A step that shows something
// ends the search, so an exact match is not joined by near ones.
int LookUp(LookupSession& session, std::string_view word, const LookupOptions& options, std::FILE* out) {
  if (session.SelectKeyword(word)) return ShowSelected(session, out);
  // The keywords the user means when case or punctuation differ, each shown; those that
  // differ in more than case are named.
  int result = kExitNoKeyword;
  for (const std::string& key : session.KeysFoldingLike(word)) {
    // A key the folded lookup offers may still not be found in the list; it is skipped without
    // counting as shown.
    if (!session.SelectKey(key)) continue;
    // result leaves kExitNoKeyword with the first entry shown, so the blank line falls between
    // entries and not before the first.
    if (result != kExitNoKeyword) std::fputc('\n', out);
    // A successful SelectKey leaves the match in row 0. The row's text is used instead of key
    // because it carries the capitals.
    const std::string& keyword = session.engine().rows()[0].text;
    if (AnsiLower(keyword) != AnsiLower(word)) PrintNote(session.engine().language(), word, keyword, options.raw);
    const int shown = ShowSelected(session, out);
    // A failure sticks: success, failure, success ends as a failure, while all entries are still
    // shown.
    if (result != kExitFailure) result = shown;
  }
  if (result != kExitNoKeyword) return result;
  // Then the keyword field's rules, saying which keyword they took.
  const std::string trimmed = engine::KeywordFromField(word);
  // Skips an empty form and one equal to word, since that was already looked up in the first step.
  if (!trimmed.empty() && trimmed != word && session.SelectKeyword(trimmed)) {
    PrintNote(session.engine().language(), word, trimmed, options.raw);
    return ShowSelected(session, out);
  }
  // With --exact the folded and field forms above still apply; only the stems are left out.
  if (!options.exact) {
    for (const std::string& stem : WordStems(options.direction).StemsOf(word)) {
      // The first stem that is a keyword wins, so the order in which StemsOf returns them matters.
      if (!session.SelectKeyword(stem)) continue;
      PrintStemNote(session.engine().language(), word, session.engine().rows()[0].text, options.raw);
      return ShowSelected(session, out);
    }
  }
  PrintNotFound(session.engine().language(), word, options.raw);
  // Each failed attempt above has refilled the list at some other place, so it is filled anew
  // around the typed word before printing.
  session.engine().FillListForward(engine::SearchTextFromField(word), engine::FillMode::typed);
  session.PrintRows(out);
  return kExitNoKeyword;
}

int RunLookupCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw", "exact"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  const auto word = SoleKeywordArgument(*options, kUsage, "lookup takes one WORD");
  // An empty result covers both a wrong number of words and text that cannot be converted; the
  // message is already out.
  if (!word) return kExitUsage;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  return LookUp(session, *word, *options, stdout);
}

}  // namespace parlino::cli
