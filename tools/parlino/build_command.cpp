// parlino build: compiles dictd databases (FreeDict's by default) into data sets.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argument_parser.h"
#include "command.h"
#include "direction_option.h"
#include "parlino/settings/shared_settings.h"
#include "tools/dictbuild/data_directory.h"
#include "tools/dictbuild/data_set_build.h"

namespace parlino::cli {
namespace {

namespace fs = std::filesystem;
using dataset::Direction;

const char kUsage[] =
    "usage: parlino build [--from DIR|BASE] [--out DIR] [--direction en-de|de-en|both]\n"
    "                     [--replace] [--install] [--progress|--no-progress]\n"
    "Compiles dictd databases into data sets (keyword index, offset file, entry texts).\n"
    "  --from DIR    a directory holding freedict-eng-deu.* and freedict-deu-eng.*\n"
    "  --from BASE   one database: BASE.index with BASE.dict.dz or BASE.dict\n"
    "                (default: /usr/share/dictd, Debian's FreeDict packages)\n"
    "  --out DIR     default: $XDG_DATA_HOME/parlino/dict (~/.local/share/parlino/dict)\n"
    "  --direction   default: both\n"
    "  --replace     overwrite an existing data set (else the build refuses)\n"
    "  --install     build only the directions missing in the output directory; quick when\n"
    "                both are there\n"
    "The setting \"PARLINO-ED\" is pointed at the output directory when it is unset.\n";

// What the command line comes down to; these values hold when an option is not given. A missing
// from or out is replaced by the FreeDict directory or the default data directory only when the
// build starts.
struct Options {
  std::optional<fs::path> from;
  std::optional<fs::path> out;
  std::vector<Direction> directions{Direction::englishGerman, Direction::germanEnglish};
  bool replace = false;
  bool install = false;
  // The bar is on by default only when stderr is a terminal, which keeps it out of logs.
  bool progress = ::isatty(STDERR_FILENO) != 0;
};

// A check that refuses an empty value with message.
std::function<std::string(std::string&)> NonEmpty(std::string message) {
  // CLI11 reads an empty result as accepted and any other text as the error to report.
  return [message](std::string& value) { return value.empty() ? message : std::string(); };
}

// An existing directory is searched for the FreeDict database of the direction; any other path
// names a single database. Its index file may be given too: "x/foo.index" is cut to "x/foo". With
// such a base each requested direction reads the same database.
dictbuild::DictdSource SourceFor(const Options& options, Direction direction) {
  const fs::path from = options.from.value_or(dictbuild::kFreeDictDirectory);
  if (fs::is_directory(from)) return dictbuild::FreeDictSource(from, direction);
  fs::path base = from;
  if (base.extension() == ".index") base.replace_extension();
  return dictbuild::DictdSourceFromBase(base);
}

// Builds the directions in order and prints a summary after each one, then points the setting at
// the output directory. An exception from one direction leaves the function at once, so later
// directions and the setting are not reached, while summaries already printed stand.
int Build(const Options& options) {
  const fs::path out = options.out.value_or(dictbuild::DefaultDataDirectory());
  dictbuild::ProgressBar progress(stderr, options.progress);
  for (Direction direction : options.directions) {
    // A data set already there is passed over before its source is looked up, so with both present
    // the sources are not needed at all.
    if (options.install && dictbuild::DataSetPresent(out, direction)) continue;
    dictbuild::BuildOptions build;
    build.direction = direction;
    build.source = SourceFor(options, direction);
    build.outDir = out;
    build.replace = options.replace;
    const dictbuild::BuildSummary summary = dictbuild::BuildDataSet(build, progress);
    std::fputs(dictbuild::FormatSummary(summary, direction).c_str(), stdout);
  }
  // This runs even when every direction was skipped, so a repeated --install can still fill in an
  // unset setting. A failed write gives the failure exit code although the data sets are in place.
  switch (dictbuild::PointSettingAtWhenUnset(out)) {
    case dictbuild::SettingWrite::alreadySet:
      break;
    case dictbuild::SettingWrite::written:
      std::printf("PARLINO-ED set to %s\n", fs::absolute(out).c_str());
      break;
    case dictbuild::SettingWrite::failed:
      std::fprintf(stderr, "parlino build: cannot write the setting \"PARLINO-ED\" to %s\n",
                   parlino::settings::SettingsFilePath().c_str());
      return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// Paths and direction are read into plain strings and moved to Options after the parse, while the
// flags write to Options directly. Both the strings and options have to outlive the parse, since
// app keeps references to them.
int RunBuildCommand(std::span<char* const> args) {
  Options options;
  CLI::App app{"", "parlino build"};
  PrepareParser(app);
  std::string from, out, direction;
  // Refusing an empty value here lets an empty string mean "not given" further down.
  app.add_option("--from", from)->check(CLI::Validator(NonEmpty("--from needs a path"), ""));
  app.add_option("--out", out)->check(CLI::Validator(NonEmpty("--out needs a path"), ""));
  app.add_option("--direction", direction)
      ->check(OneOf({"en-de", "de-en", "both"}, "--direction takes en-de, de-en or both"));
  // Without the override these flags take no value, so a form such as "--replace=false" is an
  // error.
  app.add_flag("--replace", options.replace)->disable_flag_override();
  app.add_flag("--install", options.install)->disable_flag_override();
  // The exclamation mark makes --no-progress store false. With neither form given, the terminal
  // check in Options stands.
  app.add_flag("--progress,!--no-progress", options.progress)->disable_flag_override();
  if (const auto done = ParseArguments(app, args, kUsage, [] { std::fputs(kUsage, stdout); })) return *done;
  if (!from.empty()) options.from = fs::path(from);
  if (!out.empty()) options.out = fs::path(out);
  // The result can be dereferenced unchecked because the validator above lets only the three known
  // words through.
  if (!direction.empty()) options.directions = *ParseDirections(direction);
  try {
    return Build(options);
  } catch (const std::exception& error) {  // BuildError, or a file system failure
    std::fprintf(stderr, "parlino build: %s\n", error.what());
  }
  return kExitFailure;
}

}  // namespace parlino::cli
