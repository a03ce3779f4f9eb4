// `parlino user save|clear|add|delete|export|import`: the user's own entries.
//
// The backup file is UTF-8 text, one entry a line: keyword, TAB, state (E or A), TAB, the
// user's text with backslash, TAB, line feed and carriage return written as \\, \t, \n, \r.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "dictionary_commands.h"
#include "lookup_session.h"
#include "parlino/dataset/user_record.h"
#include "terminal_text.h"

namespace parlino::cli {
namespace {

namespace fs = std::filesystem;
using engine::DictionaryEngine;

// An entry holds at most kMaxUserText characters, each at most three bytes of UTF-8 (LF stands
// for CR LF).
constexpr std::size_t kMaxTextFileBytes = 3 * (dataset::kMaxUserText + 1);
// An import file: an exported line per keyword of a data set, each escaped text at most
// twice its bytes.
constexpr std::size_t kMaxImportFileBytes = 256u << 20;

constexpr std::string_view kUsage =
    "usage: parlino user save KEYWORD (--text T | --file F)\n"
    "       parlino user clear KEYWORD\n"
    "       parlino user add KEYWORD [--text T | --file F]\n"
    "       parlino user delete KEYWORD\n"
    "       parlino user export [--out F]\n"
    "       parlino user import F\n";

// The shared texts are string views, which need not end in a zero byte, so each goes through %.*s
// with its length; that precision argument has to be an int, hence the casts.
void PrintHelp() {
  std::printf(
      "%.*s\nsave    stores T (or the contents of F) as the user's text of KEYWORD\n"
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

// Works byte by byte, which suits UTF-8 and cp1252 alike: every byte of a multi-byte UTF-8
// character is 0x80 or above and so never matches a case. Since the result holds no bare TAB or
// line feed, Export can use both as separators. A TAB between a and b, three bytes, comes out as
// four.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Undoes Escape. A backslash at the end or before an unknown letter gives nullopt rather than a
// guess; a bare TAB or other byte is taken as it stands.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Steps onto the character after the backslash and tests the end before reading it: in a
    // two-byte text ending in a backslash, i goes from 1 to 2, which is the size.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out.push_back('\\');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Reads the regular file at path, refusing directories, devices and files above limit bytes;
// nullopt after the reason was printed.
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t limit, std::string_view what) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) {
    std::fprintf(stderr, "parlino: cannot read %s: %s\n", EscapedForTerminal(path).c_str(), error.message().c_str());
    return std::nullopt;
  }
  // Tested before the file is opened, because opening a FIFO would wait for a writer and a device
  // might never end. fs::status follows symbolic links, so a link to a regular file passes.
  if (!fs::is_regular_file(status)) {
    std::fprintf(stderr, "parlino: %s is %s, not a file\n", EscapedForTerminal(path).c_str(),
                 fs::is_directory(status) ? "a directory" : "a device or other special file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // One byte more than allowed, so that a file of exactly limit bytes can be told from a longer
  // one without asking for its size.
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer ends the read with both eofbit and failbit set, which is the
  // normal case. Failbit without eofbit means the file could not be opened or read.
  if (in.bad() || (!in && !in.eof())) {
    std::fprintf(stderr, "parlino: cannot read %s\n", EscapedForTerminal(path).c_str());
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit) {
    std::fprintf(stderr, "parlino: %s is longer than %.*s can hold (%zu bytes)\n", EscapedForTerminal(path).c_str(),
                 static_cast<int>(what.size()), what.data(), limit);
    return std::nullopt;
  }
  return bytes;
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
    auto bytes = ReadBoundedFile(*options.file, kMaxTextFileBytes, "an entry");
    if (!bytes) return std::nullopt;
    utf8 = std::move(*bytes);
  } else {
    // Neither option is not an error: the operations that take no text pass through here too, and
    // Add treats an empty text as none.
    return std::string();
  }
  // With --raw the bytes go on unconverted, taken to be in the dictionary's own encoding already.
  if (options.raw) return utf8;
  auto text = EntryTextFromUtf8(utf8);
  if (!text) std::fprintf(stderr, "parlino: the text is not UTF-8 the dictionary can hold\n");
  return text;
}

// Why the keyword field cannot hold keyword as given (the add button would change it), or
// nullopt when it can.
std::optional<std::string> UnholdableKeyword(std::string_view keyword, engine::UiLanguage language) {
  const bool german = language == engine::UiLanguage::german;
  // Both messages spell out the number 49, so they have to be changed together with
  // kKeywordFieldLength.
  if (keyword.size() > engine::kKeywordFieldLength) {
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows: joined, the c of "chstens" would become part of \xB6.
    return german ? "das Stichwort-Eingabefeld fasst h\xC3\xB6"
                    "chstens 49 Zeichen"
                  : "the keyword field holds at most 49 characters";
  }
  if (std::any_of(keyword.begin(), keyword.end(), [](char c) {
        // char may be signed; without the cast a cp1252 letter such as 0xF6 would be negative,
        // fall below 0x20 and be refused as a control character.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      })) {
    return german ? "Steuerzeichen geh\xC3\xB6ren nicht in ein Stichwort"
                  : "control characters cannot be part of a keyword";
  }
  // Compares the keyword with what the field would make of it, so that a keyword is refused with
  // the changed form shown instead of being added under another spelling.
  const std::string trimmed = engine::KeywordFromField(keyword);
  if (trimmed != keyword) {
    return (german ? "das Stichwort-Eingabefeld macht daraus \"" : "the keyword field makes it \"") +
           ShownKeyword(trimmed) + "\"";
  }
  return std::nullopt;
}

// Saves text as the user's version of the keyword. Exit code.
int SaveText(LookupSession& session, const std::string& keyword, const std::string& text) {
  DictionaryEngine& engine = session.engine();
  // The steps build on each other: the selection puts the keyword at row 0, ShowEntry(0) makes it
  // the current entry, EditPane replaces its text and SaveEntry stores the pane. Leaving one out
  // would save to the wrong entry or save the wrong text.
  if (!session.SelectKeyword(keyword)) {
    session.ReportKeyNotFound(keyword);
    return kExitNoKeyword;
  }
  engine.ShowEntry(0);
  engine.EditPane(text);
  // Counted right before the save, so that a notice raised by SaveEntry turns the result into a
  // failure even when it returns 1.
  const int notices = session.user().notices();
  const int saved = engine.SaveEntry();
  return saved == 1 && session.user().notices() == notices ? kExitOk : kExitFailure;
}

// Checks the keyword first, then adds it, then stores the text through SaveText as a separate
// step. The exit code is that of the last step reached, so a failed save is reported although the
// keyword has been added by then.
int Add(LookupSession& session, const std::string& keyword, const std::optional<std::string>& text) {
  if (engine::KeywordFromField(keyword).empty()) {
    session.user().ShowNotice(engine::MessageText(engine::MessageId::enterKeywordFirst, session.engine().language()));
    return kExitFailure;
  }
  if (const auto why = UnholdableKeyword(keyword, session.engine().language())) {
    std::fprintf(stderr, "parlino: \"%s\": %s\n", ShownKeyword(keyword).c_str(), why->c_str());
    return kExitFailure;
  }
  if (session.engine().AddKeyword(keyword) != engine::AddOutcome::added) return kExitFailure;
  if (!text || text->empty()) return kExitOk;
  return SaveText(session, keyword, *text);
}

// A keyword that is not found has its own exit code; any outcome of DeleteKeyword other than
// deleted, a refused question included, is a plain failure.
int Delete(LookupSession& session, const std::string& keyword) {
  if (!session.SelectKeyword(keyword)) {
    session.ReportKeyNotFound(keyword);
    return kExitNoKeyword;
  }
  return session.engine().DeleteKeyword(0) == engine::DeleteOutcome::deleted ? kExitOk : kExitFailure;
}

// Collects the whole output in memory and writes only after every row has been read, so one
// unreadable entry stops the export before the target is touched. The loop goes on past such
// entries in order to name them all at once.
int Export(LookupSession& session, const LookupOptions& options) {
  DictionaryEngine& engine = session.engine();
  std::ostringstream out;
  const engine::UserEntryScan scan = engine.UserEntryRows();
  if (!scan.offsetFileRead) {
    std::fprintf(stderr, "parlino: export failed, nothing written: the offset file cannot be read\n");
    return kExitFailure;
  }
  std::vector<std::string> unreadable = scan.beyondOffsetFile;
  for (const engine::KeywordRow& row : scan.rows) {
    std::string text;
    // A row without a user record is exported with an empty text and needs no lookup. Import then
    // adds the keyword of such an A line and stores no text.
    if (row.userRecord != 0) {
      const int notices = session.user().notices();
      if (session.SelectKeyword(row.text)) engine.ShowEntry(0);
      // Any one of these signs means that the pane does not hold this row's text: a new notice,
      // another row selected, or no valid record. Without the test the pane's earlier text could
      // be exported under this keyword.
      if (session.user().notices() != notices || engine.selectedRow() != 0 || engine.currentRecord() <= 0) {
        unreadable.push_back(row.text);
        continue;
      }
      text = engine.pane().text;
    }
    // Conversion comes before escaping, and ReadImportFile undoes the two in the reverse order.
    // The state is written as its character value, which has to be E or A to be read back.
    out << Escape(options.raw ? row.text : KeywordToUtf8(row.text)) << '\t' << static_cast<char>(row.state) << '\t'
        << Escape(options.raw ? text : EntryTextToUtf8(text)) << '\n';
  }
  if (!unreadable.empty()) {
    // A backup without these texts would lose them when it is imported.
    std::fprintf(stderr, "parlino: export failed, nothing written: %zu entries cannot be read:\n", unreadable.size());
    for (const std::string& keyword : unreadable) std::fprintf(stderr, "  %s\n", ShownKeyword(keyword).c_str());
    return kExitFailure;
  }
  const std::string bytes = out.str();
  if (!options.out) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
  }
  // Written beside the target and renamed over it, so that a failure leaves no partial file.
  const std::string partial = *options.out + ".partial";
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Closing flushes the buffer and sets failbit if that fails, so the test of file below covers
  // the writes as well. It has to come before the rename, or an incomplete file could replace the
  // target.
  file.close();
  std::error_code error;
  if (file) fs::rename(partial, *options.out, error);
  if (!file || error) {
    fs::remove(partial, error);
    std::fprintf(stderr, "parlino: cannot write %s\n", EscapedForTerminal(*options.out).c_str());
    return kExitFailure;
  }
  return kExitOk;
}

// One checked line, already unescaped and converted, so that Import can apply it as it is.
struct ImportLine {
  // Counted from 1 with blank lines included, so that messages match what an editor shows.
  int number = 0;
  std::string keyword;  // cp1252
  char state = 0;       // 'E' or 'A'
  std::string text;     // as the pane holds it
};

// The lines of an exported file, each checked against the open data set; empty after every
// bad line was reported with path:line.
std::vector<ImportLine> ReadImportFile(LookupSession& session, const LookupOptions& options, const std::string& path,
                                       const std::string& bytes) {
  std::vector<ImportLine> lines;
  bool bad = false;
  std::string_view rest(bytes);
  // A byte order mark, as some editors add, would otherwise become part of the first keyword.
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a line feed gives npos: substr has then taken all that is left, and the
    // whole rest is removed, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Drops the CR of a file saved with CR LF. A CR belonging to the text is not lost, as Escape
    // wrote it as a backslash and r.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const auto report = [&](const std::string& problem) {
      std::fprintf(stderr, "parlino: %s:%d: %s\n", EscapedForTerminal(path).c_str(), number, problem.c_str());
      bad = true;
    };
    const std::size_t tab1 = line.find('\t');
    // For "Haus", TAB, "E", TAB, "x" the tabs are at 4 and 6, so the state is the one character at
    // 5 and the text starts at 7. With no first TAB, tab2 is npos as well, and one test covers
    // both.
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
      report("not a line of an exported file (keyword, TAB, E or A, TAB, text)");
      continue;
    }
    const std::string_view state = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const auto keywordField = Unescape(line.substr(0, tab1));
    const auto textField = Unescape(line.substr(tab2 + 1));
    if (state != "E" && state != "A") {
      report("the state is neither E nor A");
      continue;
    }
    if (!keywordField || !textField) {
      report("a backslash stands before something other than \\\\, t, n or r");
      continue;
    }
    // Failed conversions are marked by values: an empty keyword, which is refused anyway, and
    // "\x01" for the text, since an empty text is valid. Raw text is not converted, so there
    // "\x01" is ordinary content and the test below leaves it alone.
    ImportLine entry{number, options.raw ? *keywordField : KeywordFromUtf8(*keywordField).value_or(""), state[0],
                     options.raw ? *textField : EntryTextFromUtf8(*textField).value_or("\x01")};
    if (entry.keyword.empty() || (!options.raw && entry.text == "\x01")) {
      report("holds text that is not UTF-8 the dictionary can hold");
    } else if (entry.text.size() > dataset::kMaxUserText) {
      report("the text is longer than an entry can hold");
    } else if (entry.state == 'E' && !session.SelectKeyword(entry.keyword)) {
      report("\"" + ShownKeyword(entry.keyword) + "\" is not a keyword of the dictionary");
    } else if (const auto why = entry.state == 'A' && !session.SelectKeyword(entry.keyword)
                                    ? UnholdableKeyword(entry.keyword, session.engine().language())
                                    : std::nullopt) {
      report("\"" + ShownKeyword(entry.keyword) + "\": " + *why);
    } else {
      lines.push_back(std::move(entry));
    }
  }
  return bad ? std::vector<ImportLine>{} : lines;
}

// Reads and checks the whole file, then applies every line or, when any is bad, none.
int Import(LookupSession& session, const LookupOptions& options, const std::string& path) {
  const auto bytes = ReadBoundedFile(path, kMaxImportFileBytes, "an import file");
  if (!bytes) return kExitFailure;
  const std::vector<ImportLine> lines = ReadImportFile(session, options, path, *bytes);
  if (lines.empty()) {
    // An empty result means either bad lines or nothing to import. A file of only line ends and a
    // byte order mark is the second case and goes on to report 0 lines with success.
    const bool hadLines = bytes->find_first_not_of("\r\n\xEF\xBB\xBF") != std::string::npos;
    if (hadLines) {
      std::fprintf(stderr, "parlino: nothing imported: %s has bad lines\n", EscapedForTerminal(path).c_str());
      return kExitFailure;
    }
  }
  std::size_t added = 0, saved = 0, failed = 0;
  for (const ImportLine& line : lines) {
    int done = kExitOk;
    // Asked again here because earlier lines may have changed the data set: when two A lines name
    // the same new keyword, the first adds it and the second only saves its text. The text of an
    // added keyword counts under added, not saved.
    if (line.state == 'A' && !session.SelectKeyword(line.keyword)) {
      done = Add(session, line.keyword, line.text);
      if (done == kExitOk) ++added;
    } else if (!line.text.empty()) {
      done = SaveText(session, line.keyword, line.text);
      if (done == kExitOk) ++saved;
    }
    // A failed line does not stop the import; the remaining lines are still applied and the exit
    // code tells of the failure at the end.
    if (done != kExitOk) {
      ++failed;
      std::fprintf(stderr, "parlino: %s:%d: \"%s\" was not imported\n", EscapedForTerminal(path).c_str(), line.number,
                   ShownKeyword(line.keyword).c_str());
    }
  }
  std::printf("imported %zu lines: %zu keywords added, %zu texts saved, %zu failed\n", lines.size(), added, saved,
              failed);
  return failed == 0 ? kExitOk : kExitFailure;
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
  // The count includes the operation itself: "save Haus" has 2 positional arguments, "export" has
  // 1, and 0 marks an unknown operation.
  const std::size_t expected = takesKeyword || operation == "import" ? 2 : operation == "export" ? 1 : 0;
  if (expected == 0) return UsageError(kUsage, "unknown user operation");
  if (options->positional.size() != expected) return UsageError(kUsage, "wrong number of arguments");
  // TextOption returns an empty text when neither option is given, so without this test a bare
  // save would act as clear.
  if (operation == "save" && !options->text && !options->file) return UsageError(kUsage, "save needs --text or --file");

  std::optional<std::string> keyword;
  if (takesKeyword) {
    keyword = KeywordArgument(options->positional[1], options->raw);
    if (!keyword) return kExitUsage;
  }
  // Read before the session is opened, so that a bad option or text file ends the command before
  // the dictionary is touched.
  const auto text = TextOption(*options);
  if (!text) return kExitUsage;

  LookupSession session(*options);
  if (const int opened = session.Open(); opened != kExitOk) return opened;
  if (operation == "save") return SaveText(session, *keyword, *text);
  if (operation == "clear") return SaveText(session, *keyword, "");
  if (operation == "add") return Add(session, *keyword, text);
  if (operation == "delete") return Delete(session, *keyword);
  if (operation == "export") return Export(session, *options);
  // Only import is left here, as an unknown operation had an expected count of 0 and was turned
  // away above.
  return Import(session, *options, options->positional[1]);
}

}  // namespace parlino::cli
