#include "lookup_session.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "command.h"
#include "terminal_text.h"

namespace parlino::cli {
namespace {

using engine::UiLanguage;

bool Allowed(std::span<const std::string_view> allowed, std::string_view name) {
  for (const std::string_view a : allowed) {
    if (a == name) return true;
  }
  return false;
}

bool ParsePercent(const char* text, int& percent) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 100) return false;
  percent = static_cast<int>(value);
  return true;
}

char StateLetter(std::uint8_t state) {
  return state == engine::kStateShipped || state == engine::kStateEdited || state == engine::kStateAdded
             ? static_cast<char>(state)
             : '-';
}

void PrintMessage(const std::string& cp1252) { std::fprintf(stderr, "%s\n", ShownKeyword(cp1252).c_str()); }

}  // namespace

std::optional<LookupOptions> ParseLookupOptions(std::span<char* const> args, std::span<const std::string_view> allowed,
                                                std::string_view usage, void (*printHelp)(), int& exitCode) {
  exitCode = kExitUsage;
  LookupOptions options;
  bool help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      for (++i; i < args.size(); ++i) options.positional.emplace_back(args[i]);
      break;
    }
    if (!arg.starts_with("--") || arg.size() == 2) {
      options.positional.emplace_back(arg);
      continue;
    }
    const std::string_view name = arg.substr(2);
    if (name == "help") {
      help = true;
      continue;
    }
    if (!Allowed(allowed, name)) {
      UsageError(usage, "unknown option " + std::string(arg));
      return std::nullopt;
    }
    static constexpr std::string_view kWithValue[] = {"dir", "direction", "lang", "text", "file", "out", "percent"};
    const bool takesValue = Allowed(kWithValue, name);
    if (takesValue && i + 1 >= args.size()) {
      UsageError(usage, "option " + std::string(arg) + " needs a value");
      return std::nullopt;
    }
    const char* value = takesValue ? args[++i] : nullptr;
    if (name == "dir") {
      options.directory = value;
    } else if (name == "direction") {
      if (std::strcmp(value, "en-de") == 0) {
        options.direction = engine::Direction::englishGerman;
      } else if (std::strcmp(value, "de-en") == 0) {
        options.direction = engine::Direction::germanEnglish;
      } else {
        UsageError(usage, "--direction takes en-de or de-en");
        return std::nullopt;
      }
    } else if (name == "lang") {
      if (std::strcmp(value, "de") == 0) {
        options.language = UiLanguage::german;
      } else if (std::strcmp(value, "en") == 0) {
        options.language = UiLanguage::english;
      } else {
        UsageError(usage, "--lang takes de or en");
        return std::nullopt;
      }
    } else if (name == "text") {
      options.text = value;
    } else if (name == "file") {
      options.file = value;
    } else if (name == "out") {
      options.out = value;
    } else if (name == "percent") {
      int percent = 0;
      if (!ParsePercent(value, percent)) {
        UsageError(usage, "--percent takes 0 to 100");
        return std::nullopt;
      }
      options.moves.push_back({ListMove::toPercent, percent});
    } else if (name == "raw") {
      options.raw = true;
    } else if (name == "tsv") {
      options.tsv = true;
    } else if (name == "yes") {
      options.yes = true;
    } else if (name == "no-count") {
      options.noCount = true;
    } else if (name == "down") {
      options.moves.push_back({ListMove::lineDown});
    } else if (name == "up") {
      options.moves.push_back({ListMove::lineUp});
    } else if (name == "page-down") {
      options.moves.push_back({ListMove::pageDown});
    } else if (name == "page-up") {
      options.moves.push_back({ListMove::pageUp});
    }
  }
  exitCode = kExitOk;
  if (help) {
    printHelp();
    return std::nullopt;
  }
  return options;
}

int UsageError(std::string_view usage, std::string_view error) {
  std::fprintf(stderr, "parlino: %.*s\n%.*s", static_cast<int>(error.size()), error.data(),
               static_cast<int>(usage.size()), usage.data());
  return kExitUsage;
}

std::optional<std::string> SoleKeywordArgument(const LookupOptions& options, std::string_view usage,
                                               std::string_view countError) {
  if (options.positional.size() != 1) {
    UsageError(usage, countError);
    return std::nullopt;
  }
  return KeywordArgument(options.positional[0], options.raw);
}

void TerminalUser::ShowNotice(const engine::Message& message) {
  ++notices_;
  PrintMessage(message.text);
}

bool TerminalUser::AskYesNo(const engine::Message& message) {
  PrintMessage(message.text);
  if (yes_) return true;
  const bool german = language_ == UiLanguage::german;
  if (!isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s\n", german ? "(abgelehnt: keine Antwort ohne Terminal; --yes beantwortet mit Ja)"
                                        : "(refused: no answer without a terminal; --yes answers yes)");
    declined_ = true;
    return false;
  }
  std::fprintf(stderr, "%s", german ? "[j/N] " : "[y/N] ");
  std::string answer;
  std::getline(std::cin, answer);
  const bool yes = !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'j' || answer[0] == 'J');
  if (!yes) declined_ = true;
  return yes;
}

void TerminalUser::ShowSystemStop(std::string_view caption, std::string_view text) {
  ++notices_;
  std::fprintf(stderr, "%s: %s\n", ShownKeyword(caption).c_str(), ShownKeyword(text).c_str());
}

bool TerminalUser::AskDictionaryDirectory() {
  ShowNotice(engine::MessageText(engine::MessageId::dictionaryDirectoryMissing, language_));
  return false;
}

LookupSession::LookupSession(const LookupOptions& options)
    : options_(options),
      user_(options.language.value_or(engine::ReadUiLanguage()), options.yes),
      engine_(user_, options.language.value_or(engine::ReadUiLanguage())) {}

int LookupSession::Open() {
  engine_.ReadDebugFlag();
  if (!engine_.AcquireEngine()) {
    engine_.ReportNoMemory(options_.direction);
    return kExitFailure;
  }
  if (!options_.directory.empty()) engine_.SetDirectoryOverride(options_.directory);
  const std::int16_t result = engine_.OpenDictionarySet(options_.direction);
  if (result != engine::kOpenOk) {
    engine_.ReportFailedOpen(result);
    engine_.ReleaseEngine();
    return kExitNoDataSet;
  }
  engine_.ForgetCachedBlock();
  folded_.Open(engine_.DataFilePath(engine::FoldedIndexNameOf(options_.direction)));
  return kExitOk;
}

bool LookupSession::SelectKeyword(std::string_view keyword) { return SelectKey(engine::KeyFormOf(keyword)); }

bool LookupSession::SelectKey(std::string_view key) {
  if (engine_.FillListForward(key, 0) == 0 || engine_.rowCount() == 0) return false;
  const engine::KeywordRow& row = engine_.rows()[0];
  if (engine::LowerLeading(row.text, row.capitalCount) != key) return false;
  engine_.SelectRow(0);
  return true;
}

void LookupSession::PrintRows(std::FILE* out, bool numbered) const {
  const auto rows = engine_.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const engine::KeywordRow& row = rows[i];
    const std::string text = options_.raw ? row.text : KeywordToUtf8(row.text);
    const char* mark = row.state == engine::kStateAdded ? "+ " : row.state == engine::kStateEdited ? "* " : "  ";
    if (options_.tsv) {
      std::fprintf(out, "%s\t%c\t%u\n", text.c_str(), StateLetter(row.state), row.recordNumber);
    } else if (numbered) {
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
    std::fwrite(pane.title.data(), 1, pane.title.size(), out);
    std::fputc('\n', out);
    std::fwrite(pane.text.data(), 1, pane.text.size(), out);
  } else {
    std::fprintf(out, "%s\n", KeywordToUtf8(pane.title).c_str());
    const std::string text = EntryTextToUtf8(pane.text);
    std::fwrite(text.data(), 1, text.size(), out);
  }
  if (!pane.text.empty() && pane.text.back() != '\n') std::fputc('\n', out);
}

std::optional<std::string> KeywordArgument(std::string_view utf8, bool raw) {
  if (raw) return std::string(utf8);
  auto keyword = KeywordFromUtf8(utf8);
  if (!keyword) std::fprintf(stderr, "parlino: '%.*s' is not text the dictionary can hold\n",
                             static_cast<int>(utf8.size()), utf8.data());
  return keyword;
}

}  // namespace parlino::cli
