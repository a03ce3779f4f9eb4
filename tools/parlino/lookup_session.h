// What the dictionary commands share: their options, the terminal as the engine's user,
// and an open data set with the rows and the entry printed as the window would show them.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/engine/dictionary_engine.h"
#include "parlino/engine/folded_index.h"

namespace parlino::cli {

// Exit codes of the dictionary commands, besides those of command.h.
inline constexpr int kExitNoDataSet = 3;  // the data set could not be opened
inline constexpr int kExitNoKeyword = 4;  // the keyword is not in the dictionary

inline constexpr std::string_view kExitCodeHelp =
    "exit codes: 0 done, 1 refused or failed (the message says why), 2 usage error,\n"
    "            3 the data set could not be opened, 4 the keyword is not in the dictionary\n";
inline constexpr std::string_view kCommonOptionsHelp =
    "  --dir DIR                 data-set directory (default: the setting \"PARLINO-ED\")\n"
    "  --direction en-de|de-en   which dictionary (default en-de)\n"
    "  --lang de|en              language of messages (default: the setting \"Language\")\n"
    "  --raw                     print the stored cp1252 bytes instead of UTF-8 with IPA\n";

struct ListMove {
  enum Kind { lineDown, lineUp, pageDown, pageUp, toPercent } kind;
  int percent = 0;
};

struct LookupOptions {
  std::string directory;
  dataset::Direction direction = dataset::Direction::englishGerman;
  std::optional<engine::UiLanguage> language;
  bool raw = false;
  bool tsv = false;
  bool yes = false;
  bool noCount = false;
  bool exact = false;               // no stems for a word that is no keyword
  std::optional<std::string> text;  // --text
  std::optional<std::string> file;  // --file
  std::optional<std::string> out;   // --out
  std::vector<ListMove> moves;
  std::vector<std::string> positional;
};

// Parses args; options outside `allowed` (names without the dashes) are usage errors.
// Returns nullopt when the command is done already, exitCode then telling how: a usage
// error printed with the usage line (kExitUsage), or --help answered by printHelp (kExitOk).
std::optional<LookupOptions> ParseLookupOptions(std::span<char* const> args, std::span<const std::string_view> allowed,
                                                std::string_view usage, void (*printHelp)(), int& exitCode);

// Prints the error with the usage line; returns kExitUsage.
int UsageError(std::string_view usage, std::string_view error);

// The command's one positional argument as keyword text (see KeywordArgument); without
// exactly one, prints countError as a usage error and returns nullopt.
std::optional<std::string> SoleKeywordArgument(const LookupOptions& options, std::string_view usage,
                                               std::string_view countError);

// The engine's user on a terminal: messages to standard error in UTF-8; questions answered
// by --yes, asked on a terminal, refused otherwise.
class TerminalUser final : public engine::EngineUser {
 public:
  TerminalUser(engine::UiLanguage language, bool yes) : language_(language), yes_(yes) {}
  void ShowNotice(const engine::Message& message) override;
  bool AskYesNo(const engine::Message& message) override;
  void ShowSystemStop(std::string_view caption, std::string_view text) override;
  bool AskDictionaryDirectory() override;
  // The directory the data set is looked for in (empty when none is set) and the file
  // that marks it as one, for saying which is missing.
  void SetDataSetPlace(std::string directory, std::string_view indexFile) {
    directory_ = std::move(directory);
    indexFile_ = indexFile;
  }
  // Whether a question went unanswered (no --yes and no terminal) or was answered no.
  bool declined() const { return declined_; }
  int notices() const { return notices_; }

 private:
  engine::UiLanguage language_;
  bool yes_;
  friend class LookupSession;
  bool declined_ = false;
  int notices_ = 0;
  std::string directory_;
  std::string indexFile_;
};

class LookupSession {
 public:
  explicit LookupSession(const LookupOptions& options);
  // Opens the data set; kExitOk or the exit code after the failure was reported.
  int Open();
  engine::DictionaryEngine& engine() { return engine_; }
  TerminalUser& user() { return user_; }
  // Lists from the keyword and selects the row whose key is the keyword's; false when the
  // index does not hold it.
  bool SelectKeyword(std::string_view keyword);
  // "Key nicht gefunden!" with the keyword it did not find.
  void ReportKeyNotFound(std::string_view keyword);
  // As SelectKeyword, for a keyword in key form.
  bool SelectKey(std::string_view key);
  // The key forms of the keywords that fold like typed (case, punctuation and spacing
  // aside); none when the data set has no folded-form index.
  std::vector<std::string> KeysFoldingLike(std::string_view typed) const { return folded_.KeysFoldingLike(typed); }

  // numbered: each row with its index, the selected one marked '>'.
  void PrintRows(std::FILE* out, bool numbered = false) const;
  void PrintEntry(std::FILE* out) const;

 private:
  LookupOptions options_;
  TerminalUser user_;
  engine::DictionaryEngine engine_;
  engine::FoldedIndexReader folded_;
};

// Shows the entry of word (cp1252) as typed; else of each keyword that folds like it; else of
// the keyword the keyword field's trimming makes of it, saying so; else (without --exact) of
// the first of its stems that is a keyword, saying which. Otherwise reports that it is no
// keyword and prints the rows where it would stand. Entries and rows go to out.
// Exit code (kExitNoKeyword then).
int LookUp(LookupSession& session, std::string_view word, const LookupOptions& options, std::FILE* out);

// A command-line argument as cp1252 keyword text; prints the error and returns nullopt.
std::optional<std::string> KeywordArgument(std::string_view utf8, bool raw);

}  // namespace parlino::cli
