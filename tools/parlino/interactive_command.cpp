// `parlino interactive`: a lookup prompt on the terminal until the lookup window exists.
// A typed word is looked up as `parlino lookup` does it, the list shown around it; commands
// starting with ':' move the list or pick a row. On a terminal the line is edited with
// libedit (history, arrow keys) and Ctrl-C cancels it; from a pipe no prompt is printed.
#include <editline/readline.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"
#include "terminal_text.h"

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
    "  :quit                leave (also end of input; Ctrl-C cancels the line)\n";
// The literals are cut after \xBC because a hex escape takes in every hex digit that follows, and
// the c of "cken" and "ck" is one.
constexpr const char* kPromptHelpGerman =
    "Ein Wort eingeben und Enter dr\xC3\xBC"
    "cken, um es nachzuschlagen. Befehle:\n"
    "  :down :up            die Liste um eine Zeile bewegen\n"
    "  :pgdn :pgup          die Liste um eine Seite bewegen\n"
    "  :top                 zur\xC3\xBC"
    "ck zum ersten Stichwort\n"
    "  :N                   den Eintrag der Zeile N zeigen (0 bis 12)\n"
    "  :help                dieser Text\n"
    "  :quit                beenden (auch Ende der Eingabe; Strg-C verwirft die Zeile)\n";

const char* PromptHelp(engine::UiLanguage language) {
  return language == engine::UiLanguage::german ? kPromptHelpGerman : kPromptHelp;
}

// The texts held as string_view are printed with an explicit length, since a view does not promise
// a terminating zero.
void PrintHelp() {
  std::printf("%.*s\nAn interactive lookup on the terminal.\n\n%s\noptions:\n%.*s\n%.*s",
              static_cast<int>(kUsage.size()), kUsage.data(), kPromptHelp, static_cast<int>(kCommonOptionsHelp.size()),
              kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

// Selects the row, shows its entry as Enter does, and prints the list and the entry.
void ShowRow(LookupSession& session, std::size_t row) {
  // The row must be below rowCount(); RunCommand checks that before calling.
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
  const bool german = engine.language() == engine::UiLanguage::german;
  if (command == ":help") {
    std::printf("%s", PromptHelp(engine.language()));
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
    // ":12" gives row 12. A bare ":" leaves end at the start and ":3x" stops at the x, so both
    // fail the test below; a number too large for long is clamped by strtol and then fails against
    // rowCount().
    const long row = std::strtol(command.c_str() + 1, &end, 10);
    if (end != command.c_str() + 1 && *end == '\0' && row >= 0 && static_cast<std::size_t>(row) < engine.rowCount()) {
      ShowRow(session, static_cast<std::size_t>(row));
      // Returns here because ShowRow has already printed the list; falling through would print it
      // twice.
      return true;
    }
    // The command is echoed escaped, so control characters in it do not reach the terminal.
    std::printf(german ? "unbekannter Befehl %s (:help zeigt sie)\n" : "unknown command %s (:help lists them)\n",
                EscapedForTerminal(command).c_str());
    return true;
  }
  // Reached by the list moves and :help; after a move the user needs to see the new rows, after
  // the help text not.
  if (command != ":help") session.PrintRows(stdout, true);
  return true;
}

// The one object the handler touches, of the type a signal handler may write. Next reads and
// clears it; all terminal work stays outside the handler.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// One line from the terminal through libedit: nullopt at the end of input. Ctrl-C empties
// the line being edited and asks again.
class TerminalLines {
 public:
  // The handler is in place for the object's lifetime, and the destructor puts the previous one
  // back.
  explicit TerminalLines(const char* prompt) : prompt_(prompt) {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;  // without SA_RESTART: select returns at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~TerminalLines() { sigaction(SIGINT, &previous_, nullptr); }
  TerminalLines(const TerminalLines&) = delete;
  TerminalLines& operator=(const TerminalLines&) = delete;

  // Waits in select for a key and feeds it to the library, which calls Accept once a line is
  // complete; Accept sets done_ and ends the loop. The wait is done here rather than in a blocking
  // readline call so that a signal can break it.
  std::optional<std::string> Next() {
    line_.reset();
    done_ = false;
    current_ = this;
    // The library takes a plain function pointer without user data, so the lambda captures nothing
    // and finds the object through the static current_.
    rl_callback_handler_install(prompt_, [](char* text) { current_->Accept(text); });
    while (!done_) {
      fd_set read;
      FD_ZERO(&read);
      FD_SET(STDIN_FILENO, &read);
      const int ready = select(STDIN_FILENO + 1, &read, nullptr, nullptr, nullptr);
      // Tested before ready: an interrupted select returns -1 and its descriptor set says nothing.
      if (interrupted) {
        interrupted = 0;
        // The typed text is cleared first, then the handler is removed and installed again, which
        // draws a fresh prompt on the new line.
        rl_replace_line("", 0);
        std::fputc('\n', stdout);
        rl_callback_handler_remove();
        rl_callback_handler_install(prompt_, [](char* text) { current_->Accept(text); });
        continue;
      }
      // Another signal, such as a change of window size, also ends select with EINTR; the line
      // being edited is kept.
      if (ready < 0 && errno == EINTR) continue;
      // On any other error line_ is still empty, so the caller sees the end of input instead of
      // looping on a failing call.
      if (ready < 0) break;
      rl_callback_read_char();
    }
    // Gives the terminal back its normal settings before a command prints or a pager starts.
    rl_callback_handler_remove();
    return line_;
  }

 private:
  // The library hands over a malloc'ed line, or null at the end of input. Null leaves line_
  // without a value, which differs from an empty line, a value the main loop skips.
  void Accept(char* text) {
    done_ = true;
    if (text == nullptr) return;
    line_ = text;
    if (!line_->empty()) add_history(text);
    // Freed last, since the assignment and add_history both read the text.
    std::free(text);
  }

  static inline TerminalLines* current_ = nullptr;
  const char* prompt_;
  struct sigaction previous_ = {};
  std::optional<std::string> line_;
  bool done_ = false;
};

// Text taller than the terminal goes through the pager ($PAGER, else "less -FRX").
void PrintPaged(const std::string& text) {
  winsize size{};
  // Text counts as tall when its newlines reach the height: on 24 rows, 24 lines go to the pager
  // and 23 are printed directly, leaving a row for the prompt. Output to a file or pipe is not
  // paged.
  const bool tall = isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
                    std::count(text.begin(), text.end(), '\n') >= size.ws_row;
  const char* pager = std::getenv("PAGER");
  // An empty PAGER counts as unset. If popen fails, pipe is null and the text goes straight to
  // standard output.
  std::FILE* pipe = tall ? popen(pager != nullptr && *pager != '\0' ? pager : "less -FRX", "w") : nullptr;
  std::fwrite(text.data(), 1, text.size(), pipe != nullptr ? pipe : stdout);
  // pclose waits for the pager to end, so the next prompt does not appear while it is still on the
  // screen.
  if (pipe != nullptr) pclose(pipe);
}

// Looks the word up as `parlino lookup` does; the list around it is shown with it.
void LookUpWord(LookupSession& session, const std::string& line, const LookupOptions& options) {
  const auto word = KeywordArgument(line, options.raw);
  // KeywordArgument has already told the user why the text was refused.
  if (!word) return;
  char* buffer = nullptr;
  std::size_t size = 0;
  // The output is collected in memory because its height must be known before choosing between
  // pager and terminal.
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) return;
  // The rows are added only after an entry was shown; for a missing keyword LookUp has printed
  // them itself.
  if (LookUp(session, *word, options, out) == kExitOk) {
    std::fputc('\n', out);
    session.PrintRows(out, true);
  }
  // Buffer and size are dependable only after the stream is flushed or closed, so this comes
  // before they are read.
  std::fclose(out);
  std::fflush(stdout);
  PrintPaged(std::string(buffer, size));
  // The memory made by open_memstream belongs to the caller, even after fclose.
  std::free(buffer);
}

}  // namespace

int RunInteractiveCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  const bool german = session.engine().language() == engine::UiLanguage::german;
  const bool terminal = isatty(STDIN_FILENO) != 0;
  // Filled only on a terminal, so with piped input SIGINT keeps the handling it had.
  std::optional<TerminalLines> terminalLines;
  if (terminal) {
    std::printf(german ? "PARLINO-W\xC3\xB6rterbuch. :help zeigt die Befehle, :quit beendet.\n"
                       : "PARLINO dictionary. :help lists the commands, :quit leaves.\n");
    terminalLines.emplace("> ");
  }
  for (;;) {
    // Whatever the last command printed must be out before the program waits for the next line.
    std::fflush(stdout);
    std::optional<std::string> line;
    if (terminalLines) {
      line = terminalLines->Next();
    } else if (std::string piped; std::getline(std::cin, piped)) {
      line = std::move(piped);
    }
    if (!line) break;
    if (line->empty()) continue;
    if ((*line)[0] == ':') {
      if (!RunCommand(session, *line)) break;
      continue;
    }
    LookUpWord(session, *line, *options);
  }
  if (terminal) std::printf("\n");
  // The result of single lookups is not carried over; ending the prompt counts as success.
  return kExitOk;
}

}  // namespace parlino::cli
