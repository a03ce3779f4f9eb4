// Compiling FreeDict English-German (or German-English with --direction de-en) into the
// four-file data set, against loading the same keywords and texts into SQLite: one
// transaction into a WITHOUT ROWID table of key and zlib-compressed text. SQLite gets the
// texts ready-made; our figure includes reading the dictd source and laying out the texts.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sqlite_entry_table.h"
#include "tools/dictbuild/data_set_build.h"
#include "tools/dictbuild/index_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace parlino::dictbuild;
using parlino::dataset::Direction;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the highest value since the
// process started and does not fall again when memory is freed.
long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

double LoadIntoSqlite(const std::vector<CompiledKeyword>& keywords, const fs::path& file) {
  const auto start = std::chrono::steady_clock::now();
  bench::LoadEntryTable(keywords, file);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  // The option is recognised only as the first two arguments; anything else selects
  // English-German. Testing argc first keeps argv[1] and argv[2] from being read when they are
  // absent.
  const Direction direction = argc > 2 && std::strcmp(argv[1], "--direction") == 0 && std::strcmp(argv[2], "de-en") == 0
                                  ? Direction::germanEnglish
                                  : Direction::englishGerman;
  BuildOptions options;
  options.direction = direction;
  try {
    options.source = FreeDictSource(kFreeDictDirectory, direction);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_dictbuild: %s (install dict-freedict-eng-deu and dict-freedict-deu-eng)\n",
                 error.what());
    return 1;
  }
  // The process number keeps simultaneous runs apart, and clearing the path removes what an
  // earlier process with the same number may have left.
  const fs::path work = fs::temp_directory_path() / ("bench-dictbuild-" + std::to_string(::getpid()));
  fs::remove_all(work);
  options.outDir = work / "ours";

  ProgressBar quiet(stderr, false);
  const auto start = std::chrono::steady_clock::now();
  const BuildSummary summary = BuildDataSet(options, quiet);
  const double ours = Seconds(start);
  // Must be read before the steps below: the second compile and the SQLite load could raise the
  // peak, which would then be charged to our build.
  const long peak = PeakMegabytes();
  const std::uint64_t ourBytes = summary.indexBytes + summary.offsetBytes + summary.textBytes;

  // The keywords are compiled a second time to time that stage alone and to have them ready for
  // SQLite. A separate summary keeps the figures of the real build untouched for printing.
  BuildSummary again;
  const auto compileStart = std::chrono::steady_clock::now();
  const std::vector<CompiledKeyword> keywords = CompileKeywords(options.source, direction, again, quiet);
  const double reading = Seconds(compileStart);
  // These pointers refer into keywords, which must neither change nor go away before the index is
  // written.
  std::vector<const std::string*> keys;
  for (const CompiledKeyword& keyword : keywords) keys.push_back(&keyword.key);
  const auto indexStart = std::chrono::steady_clock::now();
  WriteKeywordIndex((work / "alone.idx").string(), keys);
  const double indexAlone = Seconds(indexStart);
  const fs::path sqliteFile = work / "entries.sqlite";
  const double sqlite = LoadIntoSqlite(keywords, sqliteFile);
  // The size has to be taken before the work directory is removed at the end.
  const std::uint64_t sqliteBytes = fs::file_size(sqliteFile);

  std::printf("%s", FormatSummary(summary, direction).c_str());
  std::printf("compile %-28s %8.2f s   peak memory %ld MB\n", "(dictd -> data set):", ours, peak);
  std::printf("  (reading and laying out texts alone: %.2f s, keyword index alone: %.2f s)\n", reading, indexAlone);
  std::printf("sqlite  %-28s %8.2f s\n", "(load, one transaction):", sqlite);
  // Both times are whole seconds-long runs, so 3 s for ours against 6 s for SQLite prints 0.50.
  std::printf("time ratio ours/sqlite: %.2f  (below 1: ours faster)\n", ours / sqlite);
  std::printf("size: ours %llu bytes, sqlite %llu bytes, ratio %.2f\n", static_cast<unsigned long long>(ourBytes),
              static_cast<unsigned long long>(sqliteBytes),
              static_cast<double>(ourBytes) / static_cast<double>(sqliteBytes));
  fs::remove_all(work);
  return 0;
}
