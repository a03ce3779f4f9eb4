// `parlino interactive`: a lookup prompt on the terminal until the lookup window exists.
// A typed word fills the list as the keyword field does and shows the first row's entry
// as Enter would; commands starting with ':' move the list or pick a row.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"

namespace parlino::cli {
namespace {

constexpr std::string_view kUsage = "usage: parlino interactive [OPTIONS]\n";
constexpr const char* kPromptHelp =
    "Type a word and Enter to look it up. Commands:\n"
    "  :down :up            move the list by one line\n"
    "  :pgdn :pgup          move the list by one page\n"
    "  :top                 back to the first keyword\n"
    "  :N                   show the entry of row N (0 to 12)\n"
    "  :help                this text\n"
    "  :quit                leave (also end of input)\n";

void PrintHelp() {
  std::printf("%.*s\nAn interactive lookup on the terminal.\n\n%s\noptions:\n%.*s\n%.*s",
              static_cast<int>(kUsage.size()), kUsage.data(), kPromptHelp,
              static_cast<int>(kCommonOptionsHelp.size()), kCommonOptionsHelp.data(),
              static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

// Selects the row, shows its entry as Enter does, and prints the list and the entry.
void ShowRow(LookupSession& session, std::size_t row) {
  session.engine().SelectRow(row);
  session.engine().ShowEntry(1);
  session.PrintRows(stdout, true);
  std::printf("\n");
  session.PrintEntry(stdout);
}

// Runs one command line; false to leave.
bool RunCommand(LookupSession& session, const std::string& command) {
  engine::DictionaryEngine& engine = session.engine();
  if (command == ":quit" || command == ":q") return false;
  if (command == ":help") {
    std::printf("%s", kPromptHelp);
  } else if (command == ":down") {
    engine.LineDown();
  } else if (command == ":up") {
    engine.LineUp();
  } else if (command == ":pgdn") {
    engine.PageDown();
  } else if (command == ":pgup") {
    engine.PageUp();
  } else if (command == ":top") {
    engine.ScrollToTop();
  } else {
    char* end = nullptr;
    const long row = std::strtol(command.c_str() + 1, &end, 10);
    if (end != command.c_str() + 1 && *end == '\0' && row >= 0 && static_cast<std::size_t>(row) < engine.rowCount()) {
      ShowRow(session, static_cast<std::size_t>(row));
      return true;
    }
    std::printf("unknown command %s (:help lists them)\n", command.c_str());
    return true;
  }
  if (command != ":help") session.PrintRows(stdout, true);
  return true;
}

}  // namespace

int RunInteractiveCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  std::printf("PARLINO dictionary. :help lists the commands, :quit leaves.\n");
  std::string line;
  for (;;) {
    std::printf("> ");
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) break;
    if (line.empty()) continue;
    if (line[0] == ':') {
      if (!RunCommand(session, line)) break;
      continue;
    }
    const auto field = KeywordArgument(line, options->raw);
    if (!field) continue;
    session.engine().FillListForward(engine::SearchTextFromField(*field), engine::FillMode::typed);
    if (session.engine().rowCount() > 0) ShowRow(session, 0);
  }
  std::printf("\n");
  return kExitOk;
}

}  // namespace parlino::cli
