// parlino build: compiles dictd databases (FreeDict's by default) into data sets.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "direction_option.h"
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

struct Options {
  std::optional<fs::path> from;
  std::optional<fs::path> out;
  std::vector<Direction> directions{Direction::englishGerman, Direction::germanEnglish};
  bool replace = false;
  bool install = false;
  bool progress = ::isatty(STDERR_FILENO) != 0;
};

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "parlino build: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

dictbuild::DictdSource SourceFor(const Options& options, Direction direction) {
  const fs::path from = options.from.value_or(dictbuild::kFreeDictDirectory);
  if (fs::is_directory(from)) return dictbuild::FreeDictSource(from, direction);
  fs::path base = from;
  if (base.extension() == ".index") base.replace_extension();
  return dictbuild::DictdSourceFromBase(base);
}

int Build(const Options& options) {
  const fs::path out = options.out.value_or(dictbuild::DefaultDataDirectory());
  dictbuild::ProgressBar progress(stderr, options.progress);
  for (Direction direction : options.directions) {
    if (options.install && dictbuild::DataSetPresent(out, direction)) continue;
    dictbuild::BuildOptions build;
    build.direction = direction;
    build.source = SourceFor(options, direction);
    build.outDir = out;
    build.replace = options.replace;
    const dictbuild::BuildSummary summary = dictbuild::BuildDataSet(build, progress);
    std::fputs(dictbuild::FormatSummary(summary, direction).c_str(), stdout);
  }
  if (dictbuild::PointSettingAtWhenUnset(out)) std::printf("PARLINO-ED set to %s\n", fs::absolute(out).c_str());
  return kExitOk;
}

}  // namespace

int RunBuildCommand(std::span<char* const> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return std::string_view(args[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (arg == "--from" || arg == "--out") {
      const auto path = value();
      if (!path || path->empty()) return UsageError(std::string(arg) + " needs a path");
      (arg == "--from" ? options.from : options.out) = fs::path(*path);
    } else if (arg == "--direction") {
      const auto text = value();
      const auto directions = text ? ParseDirections(*text) : std::nullopt;
      if (!directions) return UsageError("--direction takes en-de, de-en or both");
      options.directions = *directions;
    } else if (arg == "--replace") {
      options.replace = true;
    } else if (arg == "--install") {
      options.install = true;
    } else if (arg == "--progress" || arg == "--no-progress") {
      options.progress = arg == "--progress";
    } else {
      return UsageError("unknown argument '" + std::string(arg) + "'");
    }
  }
  try {
    return Build(options);
  } catch (const std::exception& error) {  // BuildError, or a file system failure
    std::fprintf(stderr, "parlino build: %s\n", error.what());
  }
  return kExitFailure;
}

}  // namespace parlino::cli
