// parlino check: the integrity of a data set (index, offsets, blocks, user file), and the
// leftovers of interrupted operations named apart from damage.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argument_parser.h"
#include "command.h"
#include "direction_option.h"
#include "parlino/settings/shared_settings.h"
#include "platform/kernel/file_services.h"
#include "tools/dictbuild/check/data_set_check.h"
#include "tools/dictbuild/data_set_build.h"

namespace parlino::cli {
namespace {

namespace fs = std::filesystem;
using dataset::Direction;

const char kUsage[] =
    "usage: parlino check [--dir DIR] [--direction en-de|de-en|both]\n"
    "Checks a data set: the keyword index's structure, every key's record number inside\n"
    "the offset file, every shipped text's block (readable, valid length, expands, holds\n"
    "REC + DIM) and the user record file. Names each problem; exit 1 when there is one.\n"
    "What a program killed in the middle of an operation is known to leave (a key count\n"
    "one off, room never written, unlisted free space, a text no entry names) is listed\n"
    "as a leftover: it loses no saved text and is no problem.\n"
    "  --dir         default: the setting \"PARLINO-ED\"\n"
    "  --direction   default: both directions present in the directory\n";

// Shares the value 1 with kExitFailure, so a caller cannot tell damage from a missing data set by
// the exit code alone; the printed text tells them apart.
constexpr int kExitProblems = 1;

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "parlino check: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

const char* NameOf(Direction direction) {
  return direction == Direction::englishGerman ? "English-German" : "German-English";
}

}  // namespace

// Settles the directory and the directions first, each from its option or else from a fallback,
// then checks the directions one after the other. Nothing is checked before both are known, so a
// usage error prints no partial report.
int RunCheckCommand(std::span<char* const> args) {
  std::optional<fs::path> dir;
  std::vector<Direction> directions;
  CLI::App app{"", "parlino check"};
  PrepareParser(app);
  std::string dirText;
  std::vector<std::string> named;
  app.add_option("--dir", dirText);
  // take_all keeps the values of a repeated option, while allow_extra_args(false) lets each
  // occurrence take one value and leaves the next word alone.
  app.add_option("--direction", named)
      ->check(OneOf({"en-de", "de-en", "both"}, "--direction takes en-de, de-en or both"))
      ->take_all()
      ->allow_extra_args(false);
  if (const auto done = ParseArguments(app, args, kUsage, [] { std::fputs(kUsage, stdout); })) return *done;
  // The count tells an absent option from an empty one: an explicitly empty --dir stays the user's
  // choice and does not fall back to the setting.
  if (app.count("--dir") > 0) dir = fs::path(dirText);
  for (const std::string& name : named) {
    // The dereference relies on the OneOf list above naming the same three words ParseDirections
    // knows. A word added there but not in ParseDirections would dereference an empty optional.
    const auto chosen = *ParseDirections(name);
    directions.insert(directions.end(), chosen.begin(), chosen.end());
  }
  if (!dir) {
    const std::string setting = settings::ReadDictionaryDirectory();
    if (setting.empty()) return UsageError("no --dir given and \"PARLINO-ED\" is unset");
    dir = fs::path(platform::resolve_path(setting));  // the setting may be DOS-style
  }
  if (directions.empty()) {
    for (Direction direction : {Direction::englishGerman, Direction::germanEnglish}) {
      // Presence is probed only when no direction was named; a named one goes to CheckDataSet even
      // if its files are missing.
      if (dictbuild::DataSetPresent(*dir, direction)) directions.push_back(direction);
    }
    if (directions.empty()) {
      std::fprintf(stderr, "parlino check: no data set in %s\n", dir->c_str());
      return kExitFailure;
    }
  }
  int exit = kExitOk;
  for (Direction direction : directions) {
    const dictbuild::CheckResult result = dictbuild::CheckDataSet(*dir, direction);
    std::printf("%s: %zu keys, %zu records, %zu shipped texts read back\n", NameOf(direction), result.keys,
                result.records, result.texts);
    for (const std::string& problem : result.problems) std::printf("  problem: %s\n", problem.c_str());
    if (result.unlistedProblems > 0) std::printf("  ... and %zu more problems\n", result.unlistedProblems);
    for (const std::string& leftover : result.leftovers) std::printf("  leftover: %s\n", leftover.c_str());
    if (result.problems.empty()) {
      std::printf("  no problems\n");
    } else {
      // Set once and not reset, so problems in the first direction still give exit 1 when the
      // second has none. Leftovers do not touch it.
      exit = kExitProblems;
    }
  }
  return exit;
}

}  // namespace parlino::cli
