/*
 * Gives the dictionary commands their common ground: one parser for their options, a user object
 * that answers the engine on the terminal, and a session that opens a data set, selects keywords
 * and prints rows and entries. A command parses its options, builds the session from them and
 * calls Open before any lookup. Selecting refills the engine's list, and the print methods read
 * the list and entry pane as the last call left them. The user object counts its notices, and
 * commands compare that count before and after their work to choose the exit code.
 */
#include "lookup_session.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "argument_parser.h"
#include "command.h"
#include "parlino/dataset/folded_form.h"
#include "parlino/settings/shared_settings.h"
#include "platform/kernel/file_services.h"
#include "terminal_text.h"

namespace parlino::cli {
namespace {

namespace fs = std::filesystem;

using engine::UiLanguage;

bool Allowed(std::span<const std::string_view> allowed, std::string_view name) {
  for (const std::string_view a : allowed) {
    if (a == name) return true;
  }
  return false;
}

// The enum's values are themselves the letters, so the cast is enough; a state outside the known
// ones becomes '-', which keeps the column filled.
char StateLetter(dataset::EntryState state) {
  return state == dataset::EntryState::shipped || dataset::IsUserEntry(state) ? static_cast<char>(state) : '-';
}

void PrintMessage(const std::string& cp1252) { std::fprintf(stderr, "%s\n", ShownKeyword(cp1252).c_str()); }

// After the product's message on a failed open: what the platform says about each file of
// the data set that exists but cannot be opened for reading ("permission denied: ...").
void PrintFileCauses(const engine::DictionaryEngine& engine, dataset::Direction direction) {
  const dataset::DataSetFileNames names = dataset::FileNamesOf(direction);
  for (const std::string_view name : {names.keywordIndex, names.offsetFile, names.entryTextFile}) {
    // The engine's path is turned into a host path first, because the checks below ask the host's
    // file system.
    const std::string host = platform::resolve_path(engine.DataFilePath(name));
    std::error_code error;
    // The error_code overload keeps a failing query from throwing in the middle of an error
    // report.
    const fs::file_status status = fs::status(host, error);
    if (!fs::exists(status)) continue;
    const char* cause = nullptr;
    // Tested before access, which would succeed on a readable directory and leave it without a
    // cause.
    if (!fs::is_regular_file(status)) {
      cause = "not a regular file";
    } else if (::access(host.c_str(), R_OK) != 0) {
      // errno is read at once, before another library call can change it.
      cause = std::strerror(errno);
    }
    if (cause == nullptr) continue;
    std::string text(cause);
    // "Permission denied" becomes "permission denied", to fit the other messages. The cast is
    // needed because tolower is undefined for negative char values.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    std::fprintf(stderr, "  %s: %s\n", text.c_str(), EscapedForTerminal(host).c_str());
  }
}

}  // namespace

// Registers just the options named in allowed, so the parser itself refuses the others as unknown.
// No value means the command is finished, after help or an error, and exitCode then holds what to
// return.
std::optional<LookupOptions> ParseLookupOptions(std::span<char* const> args, std::span<const std::string_view> allowed,
                                                std::string_view usage, void (*printHelp)(), int& exitCode) {
  LookupOptions options;
  CLI::App app{"", "parlino"};
  PrepareParser(app);
  const auto offered = [&](std::string_view name) { return Allowed(allowed, name); };
  std::string direction, language;
  std::vector<int> percents;
  if (offered("dir")) app.add_option("--dir", options.directory)->allow_extra_args(false);
  if (offered("direction")) {
    app.add_option("--direction", direction)->check(OneOf({"en-de", "de-en"}, "--direction takes en-de or de-en"));
  }
  if (offered("lang")) app.add_option("--lang", language)->check(OneOf({"de", "en"}, "--lang takes de or en"));
  if (offered("text")) app.add_option("--text", options.text);
  if (offered("file")) app.add_option("--file", options.file);
  if (offered("out")) app.add_option("--out", options.out);
  // The values gather in percents in the order given; the loop over parse_order puts them back
  // among the other moves.
  if (offered("percent")) {
    app.add_option("--percent", percents)
        ->check(CLI::Range(0, 100).description(""))
        ->take_all()
        ->allow_extra_args(false);
  }
  // disable_flag_override refuses forms such as --raw=false; the flag is either there or not.
  if (offered("raw")) app.add_flag("--raw", options.raw)->disable_flag_override();
  if (offered("tsv")) app.add_flag("--tsv", options.tsv)->disable_flag_override();
  if (offered("yes")) app.add_flag("--yes", options.yes)->disable_flag_override();
  if (offered("no-count")) app.add_flag("--no-count", options.noCount)->disable_flag_override();
  if (offered("exact")) app.add_flag("--exact", options.exact)->disable_flag_override();
  static constexpr std::pair<const char*, ListMove::Kind> kMoves[] = {{"--down", ListMove::lineDown},
                                                                      {"--up", ListMove::lineUp},
                                                                      {"--page-down", ListMove::pageDown},
                                                                      {"--page-up", ListMove::pageUp}};
  // Holds the parser's own option objects, so a move is later recognised by comparing pointers
  // instead of names.
  std::vector<std::pair<CLI::Option*, ListMove::Kind>> moveFlags;
  for (const auto& [name, kind] : kMoves) {
    // The allowed names are written without dashes, so the leading "--" is cut off before
    // comparing.
    if (offered(std::string_view(name).substr(2)))
      moveFlags.emplace_back(app.add_flag(name)->disable_flag_override(), kind);
  }
  app.add_option("words", options.positional);
  if (const auto done = ParseArguments(app, args, usage, printHelp)) {
    exitCode = *done;
    return std::nullopt;
  }
  // An option not given leaves the default of LookupOptions. The OneOf check let only two words
  // through, so anything but "en-de" is "de-en" here.
  if (!direction.empty()) {
    options.direction = direction == "en-de" ? dataset::Direction::englishGerman : dataset::Direction::germanEnglish;
  }
  if (!language.empty()) options.language = language == "de" ? UiLanguage::german : UiLanguage::english;
  // The list moves in the order given.
  std::size_t percent = 0;
  // parse_order lists each occurrence, not each option. "--down --percent 40 --down --percent 10"
  // leaves 40 and 10 in percents and gives four moves: down, to 40, down, to 10.
  for (const CLI::Option* option : app.parse_order()) {
    // The percent index moves on with each --percent met, so the nth occurrence gets the nth
    // value.
    if (option->get_name() == "--percent" && percent < percents.size()) {
      options.moves.push_back({ListMove::toPercent, percents[percent++]});
    }
    for (const auto& [flag, kind] : moveFlags) {
      if (flag == option) options.moves.push_back({kind});
    }
  }
  exitCode = kExitOk;
  return options;
}

int UsageError(std::string_view usage, std::string_view error) {
  std::fprintf(stderr, "parlino: %.*s\n%.*s", static_cast<int>(error.size()), error.data(),
               static_cast<int>(usage.size()), usage.data());
  return kExitUsage;
}

// Both failures print their own message, the wrong count here and unconvertible text in
// KeywordArgument, so callers just return an exit code.
std::optional<std::string> SoleKeywordArgument(const LookupOptions& options, std::string_view usage,
                                               std::string_view countError) {
  if (options.positional.size() != 1) {
    UsageError(usage, countError);
    return std::nullopt;
  }
  return KeywordArgument(options.positional[0], options.raw);
}

void TerminalUser::ShowNotice(const engine::Message& message) {
  // The count is how commands learn that something went wrong in an engine call whose result does
  // not say so.
  ++notices_;
  PrintMessage(message.text);
}

// The question is printed even when --yes answers it, so the output shows what was agreed to. A
// refusal is kept in declined_.
bool TerminalUser::AskYesNo(const engine::Message& message) {
  PrintMessage(message.text);
  if (yes_) return true;
  const bool german = language_ == UiLanguage::german;
  // Without a terminal nothing is read, so piped text is not used up as an answer.
  if (!isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s\n",
                 german ? "(abgelehnt: keine Antwort ohne Terminal; --yes beantwortet mit Ja)"
                        : "(refused: no answer without a terminal; --yes answers yes)");
    declined_ = true;
    return false;
  }
  std::fprintf(stderr, "%s", german ? "[j/N] " : "[y/N] ");
  std::string answer;
  std::getline(std::cin, answer);
  // Only the first letter counts, and y and j are both taken in either language. An empty line or
  // the end of input leaves answer empty and means no.
  const bool yes = !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'j' || answer[0] == 'J');
  if (!yes) declined_ = true;
  return yes;
}

void TerminalUser::ShowSystemStop(std::string_view caption, std::string_view text) {
  ++notices_;
  std::fprintf(stderr, "%s: %s\n", ShownKeyword(caption).c_str(), ShownKeyword(text).c_str());
}

// Called when the engine lacks a usable directory. It does not ask for one: it says what is wrong
// with the place set by SetDataSetPlace and returns false.
bool TerminalUser::AskDictionaryDirectory() {
  if (directory_.empty()) {
    // ShowNotice raises the count itself, which is why the increment for the other causes stands
    // after this branch.
    ShowNotice(engine::MessageText(engine::MessageId::dictionaryDirectoryMissing, language_));
    return false;
  }
  ++notices_;
  const bool german = language_ == UiLanguage::german;
  // The message shows the directory as it was given, while the tests below use its resolved host
  // path.
  const std::string shown = EscapedForTerminal(directory_);
  const fs::path host = platform::resolve_path(directory_);
  std::error_code error;
  const fs::file_status status = fs::status(host, error);
  if (!fs::exists(status)) {
    std::fprintf(stderr, german ? "Verzeichnis nicht gefunden: %s\n" : "no such directory: %s\n", shown.c_str());
  } else if (!fs::is_directory(status)) {
    std::fprintf(stderr, german ? "kein Verzeichnis: %s\n" : "not a directory: %s\n", shown.c_str());
  } else {
    // The directory exists, so what remains to report is a data set missing from it, told by the
    // name of its index file.
    std::fprintf(stderr,
                 german ? "kein Datenbestand in %s (%s fehlt)\n" : "not a data-set directory: %s (%s missing)\n",
                 shown.c_str(), indexFile_.c_str());
  }
  return false;
}

// engine_ is built on user_, so user_ must be declared first in the class. Both get the same
// language, from --lang or else the shared setting, so messages and prompts agree.
LookupSession::LookupSession(const LookupOptions& options)
    : options_(options),
      user_(options.language.value_or(settings::ReadUiLanguage()), options.yes),
      engine_(user_, options.language.value_or(settings::ReadUiLanguage())) {}

// Must succeed before any other method is used. On failure the message has been printed and the
// result is the command's exit code.
int LookupSession::Open() {
  engine_.ReadDebugFlag();
  if (!engine_.AcquireEngine()) {
    engine_.ReportNoMemory(options_.direction);
    return kExitFailure;
  }
  // The override has to be set before the data set is opened, or the engine would look in the
  // configured directory.
  if (!options_.directory.empty()) engine_.SetDirectoryOverride(options_.directory);
  // Also before opening, since the engine may call AskDictionaryDirectory while it opens.
  // substr(1) leaves out the first character of the index file's name.
  user_.SetDataSetPlace(options_.directory.empty() ? parlino::settings::ReadDictionaryDirectory() : options_.directory,
                        dataset::FileNamesOf(options_.direction).keywordIndex.substr(1));
  const std::int16_t result = engine_.OpenDictionarySet(options_.direction);
  if (result != engine::kOpenOk) {
    engine_.ReportFailedOpen(result);
    // Without a directory there are no file paths to examine.
    if (!engine_.dictionaryDirectory().empty()) PrintFileCauses(engine_, options_.direction);
    // Undoes AcquireEngine, since no data set is open for the session to work on.
    engine_.ReleaseEngine();
    return kExitNoDataSet;
  }
  engine_.ForgetCachedBlock();
  // The outcome is not tested: a folded index that does not open leaves the session usable and the
  // exit code unchanged.
  folded_.Open(engine_.DataFilePath(dataset::FoldedIndexNameOf(options_.direction)));
  return kExitOk;
}

void LookupSession::ReportKeyNotFound(std::string_view keyword) {
  // Counted like a notice of the engine, so a command that compares counts sees it too.
  ++user_.notices_;
  const engine::Message message = engine::MessageText(engine::MessageId::keyNotFound, engine_.language());
  std::fprintf(stderr, "%s (%s)\n", ShownKeyword(message.text).c_str(),
               options_.raw ? EscapedForTerminal(keyword).c_str() : ShownKeyword(keyword).c_str());
}

bool LookupSession::SelectKeyword(std::string_view keyword) { return SelectKey(dataset::KeyFormOf(keyword)); }

// The fill lands on the first key at or after the wanted one, so row 0 may be just a neighbour and
// has to be compared. When it differs the result is false, but the list stays refilled at that
// place.
bool LookupSession::SelectKey(std::string_view key) {
  if (engine_.FillListForward(key, engine::FillMode::atOrAfter) == 0 || engine_.rowCount() == 0) return false;
  const engine::KeywordRow& row = engine_.rows()[0];
  // Rows show their capitals while keys have them lowered: "Haus" with a capitalCount of 1 is
  // compared as "haus".
  if (dataset::LowerLeading(row.text, row.capitalCount) != key) return false;
  engine_.SelectRow(0);
  return true;
}

// The tab-separated form takes precedence over numbering.
void LookupSession::PrintRows(std::FILE* out, bool numbered) const {
  const auto rows = engine_.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const engine::KeywordRow& row = rows[i];
    const std::string text = options_.raw ? row.text : KeywordToUtf8(row.text);
    const char* mark = row.state == dataset::EntryState::added    ? "+ "
                       : row.state == dataset::EntryState::edited ? "* "
                                                                  : "  ";
    if (options_.tsv) {
      std::fprintf(out, "%s\t%c\t%u\n", text.c_str(), StateLetter(row.state), row.recordNumber);
    } else if (numbered) {
      // An unmarked row drops its two blanks here, so row 12 reads " 12 Haus" and a selected,
      // changed row 3 reads "> 3 * Haus".
      std::fprintf(out, "%c%2zu %s%s\n", engine_.selectedRow() == i ? '>' : ' ', i, *mark == ' ' ? "" : mark,
                   text.c_str());
    } else {
      std::fprintf(out, "%s%s\n", mark, text.c_str());
    }
  }
}

void LookupSession::PrintEntry(std::FILE* out) const {
  const engine::EntryPane& pane = engine_.pane();
  if (options_.raw) {
    // Written by length, so the bytes go out unchanged even if one of them is zero.
    std::fwrite(pane.title.data(), 1, pane.title.size(), out);
    std::fputc('\n', out);
    std::fwrite(pane.text.data(), 1, pane.text.size(), out);
  } else {
    std::fprintf(out, "%s\n", KeywordToUtf8(pane.title).c_str());
    const std::string text = EntryTextToUtf8(pane.text);
    std::fwrite(text.data(), 1, text.size(), out);
  }
  // Ends the output with a newline unless the text already has one. An empty text adds nothing, as
  // the title line has its own.
  if (!pane.text.empty() && pane.text.back() != '\n') std::fputc('\n', out);
}

std::optional<std::string> KeywordArgument(std::string_view utf8, bool raw) {
  // Raw bytes are taken as they are, without a check, so this path cannot fail.
  if (raw) return std::string(utf8);
  auto keyword = KeywordFromUtf8(utf8);
  if (!keyword)
    std::fprintf(stderr, "parlino: '%.*s' is not text the dictionary can hold\n", static_cast<int>(utf8.size()),
                 utf8.data());
  return keyword;
}

}  // namespace parlino::cli
