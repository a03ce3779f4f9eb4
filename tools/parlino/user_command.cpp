// `parlino user save|clear|add|delete|export|import`: the user's own entries.
//
// The backup file is UTF-8 text, one entry a line: keyword, TAB, state (E or A), TAB, the
// user's text with backslash, TAB, line feed and carriage return written as \\, \t, \n, \r.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"
#include "terminal_text.h"

namespace parlino::cli {
namespace {

using engine::DictionaryEngine;

constexpr std::string_view kUsage =
    "usage: parlino user save KEYWORD (--text T | --file F)\n"
    "       parlino user clear KEYWORD\n"
    "       parlino user add KEYWORD [--text T | --file F]\n"
    "       parlino user delete KEYWORD\n"
    "       parlino user export [--out F]\n"
    "       parlino user import F\n";

void PrintHelp() {
  std::printf("%.*s\nsave    stores T (or the contents of F) as the user's text of KEYWORD\n"
              "clear   saves an empty text: a changed entry shows the dictionary's text again\n"
              "add     adds KEYWORD as a keyword of the user's, with an optional first text\n"
              "delete  deletes a keyword the user added\n"
              "export  writes every changed and added entry as UTF-8 TSV (keyword, state, text)\n"
              "import  saves the entries of such a file again, adding the keywords it needs\n\n"
              "Questions are answered by --yes; without it they are asked on a terminal and\n"
              "refused otherwise.\n\noptions:\n%.*s"
              "  --yes                     answer every question with yes\n\n%.*s",
              static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kCommonOptionsHelp.size()),
              kCommonOptionsHelp.data(), static_cast<int>(kExitCodeHelp.size()), kExitCodeHelp.data());
}

std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The entry text of --text or --file, as the pane holds it; nullopt after a reported error.
std::optional<std::string> TextOption(const LookupOptions& options) {
  std::string utf8;
  if (options.text && options.file) {
    UsageError(kUsage, "give --text or --file, not both");
    return std::nullopt;
  }
  if (options.text) {
    utf8 = *options.text;
  } else if (options.file) {
    std::ifstream in(*options.file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "parlino: cannot read %s\n", options.file->c_str());
      return std::nullopt;
    }
    utf8.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    return std::string();
  }
  if (options.raw) return utf8;
  auto text = EntryTextFromUtf8(utf8);
  if (!text) std::fprintf(stderr, "parlino: the text is not UTF-8 the dictionary can hold\n");
  return text;
}

// Saves text as the user's version of the keyword. Exit code.
int SaveText(LookupSession& session, const std::string& keyword, const std::string& text) {
  DictionaryEngine& engine = session.engine();
  if (!session.SelectKeyword(keyword)) {
    session.user().ShowNotice(engine::MessageText(engine::MessageId::keyNotFound, engine.language()));
    return kExitNoKeyword;
  }
  engine.ShowEntry(0);
  engine.EditPane(text);
  const int notices = session.user().notices();
  const int saved = engine.SaveEntry();
  return saved == 1 && session.user().notices() == notices ? kExitOk : kExitFailure;
}

int Add(LookupSession& session, const std::string& keyword, const std::optional<std::string>& text) {
  const std::string trimmed = engine::KeywordFromField(keyword);
  if (trimmed.empty()) {
    session.user().ShowNotice(engine::MessageText(engine::MessageId::enterKeywordFirst, session.engine().language()));
    return kExitFailure;
  }
  if (session.engine().AddKeyword(trimmed) != engine::AddOutcome::added) return kExitFailure;
  if (!text || text->empty()) return kExitOk;
  return SaveText(session, trimmed, *text);
}

int Delete(LookupSession& session, const std::string& keyword) {
  if (!session.SelectKeyword(keyword)) {
    session.user().ShowNotice(engine::MessageText(engine::MessageId::keyNotFound, session.engine().language()));
    return kExitNoKeyword;
  }
  return session.engine().DeleteKeyword(0) == engine::DeleteOutcome::deleted ? kExitOk : kExitFailure;
}

int Export(LookupSession& session, const LookupOptions& options) {
  DictionaryEngine& engine = session.engine();
  std::ostringstream out;
  for (const engine::KeywordRow& row : engine.UserEntryRows()) {
    std::string text;
    if (row.userRecord != 0 && session.SelectKeyword(row.text)) {
      engine.ShowEntry(0);
      text = engine.pane().text;
    }
    out << Escape(options.raw ? row.text : KeywordToUtf8(row.text)) << '\t' << static_cast<char>(row.state) << '\t'
        << Escape(options.raw ? text : EntryTextToUtf8(text)) << '\n';
  }
  const std::string bytes = out.str();
  if (!options.out) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitOk;
  }
  std::ofstream file(*options.out, std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  if (!file) {
    std::fprintf(stderr, "parlino: cannot write %s\n", options.out->c_str());
    return kExitFailure;
  }
  return kExitOk;
}

int Import(LookupSession& session, const LookupOptions& options, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "parlino: cannot read %s\n", path.c_str());
    return kExitFailure;
  }
  int result = kExitOk;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    const auto keywordField = tab1 == std::string::npos ? std::nullopt : Unescape(line.substr(0, tab1));
    const auto textField = tab2 == std::string::npos ? std::nullopt : Unescape(line.substr(tab2 + 1));
    const std::string state = tab2 == std::string::npos ? "" : line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::optional<std::string> keyword;
    std::optional<std::string> text;
    if (keywordField && textField) {
      keyword = options.raw ? keywordField : KeywordFromUtf8(*keywordField);
      text = options.raw ? textField : EntryTextFromUtf8(*textField);
    }
    if (!keyword || !text || (state != "E" && state != "A")) {
      std::fprintf(stderr, "parlino: %s:%d: not a line of an exported file\n", path.c_str(), number);
      result = kExitFailure;
      continue;
    }
    int done = kExitOk;
    if (state == "A" && !session.SelectKeyword(*keyword)) {
      done = Add(session, *keyword, text);
    } else if (!text->empty()) {
      done = SaveText(session, *keyword, *text);
    }
    if (done != kExitOk) result = done == kExitNoKeyword && result == kExitOk ? kExitNoKeyword : kExitFailure;
  }
  return result;
}

}  // namespace

int RunUserCommand(std::span<char* const> args) {
  static constexpr std::string_view kAllowed[] = {"dir", "direction", "lang", "raw", "yes", "text", "file", "out"};
  int exitCode = kExitOk;
  const auto options = ParseLookupOptions(args, kAllowed, kUsage, PrintHelp, exitCode);
  if (!options) return exitCode;
  if (options->positional.empty()) return UsageError(kUsage, "user needs an operation");
  const std::string& operation = options->positional[0];
  const bool takesKeyword = operation == "save" || operation == "clear" || operation == "add" || operation == "delete";
  const std::size_t expected = takesKeyword || operation == "import" ? 2 : operation == "export" ? 1 : 0;
  if (expected == 0) return UsageError(kUsage, "unknown user operation");
  if (options->positional.size() != expected) return UsageError(kUsage, "wrong number of arguments");
  if (operation == "save" && !options->text && !options->file) return UsageError(kUsage, "save needs --text or --file");

  std::optional<std::string> keyword;
  if (takesKeyword) {
    keyword = KeywordArgument(options->positional[1], options->raw);
    if (!keyword) return kExitUsage;
  }
  const auto text = TextOption(*options);
  if (!text) return kExitUsage;

  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  if (operation == "save") return SaveText(session, *keyword, *text);
  if (operation == "clear") return SaveText(session, *keyword, "");
  if (operation == "add") return Add(session, *keyword, text);
  if (operation == "delete") return Delete(session, *keyword);
  if (operation == "export") return Export(session, *options);
  return Import(session, *options, options->positional[1]);
}

}  // namespace parlino::cli
