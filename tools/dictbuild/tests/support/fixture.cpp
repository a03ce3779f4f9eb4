/*
 * Runs the data set build and the keyword compilation for tests with the progress bar switched
 * off; the fixture database is found through the source directory compiled in as
 * PARLINO_SOURCE_DIR.
 */
#include "support/fixture.h"

namespace parlino::dictbuild::testing {

DictdSource FixtureSource() { return DictdSourceFromBase(PARLINO_SOURCE_DIR "/tools/dictbuild/tests/fixture/fixture"); }

BuildSummary BuildQuietly(const DictdSource& source, const std::filesystem::path& directory,
                          dataset::Direction direction, bool replace) {
  ProgressBar progress(stderr, false);
  BuildOptions options;
  options.direction = direction;
  options.source = source;
  options.outDir = directory;
  options.replace = replace;
  return BuildDataSet(options, progress);
}

std::vector<CompiledKeyword> CompileQuietly(const DictdSource& source, dataset::Direction direction) {
  ProgressBar progress(stderr, false);
  // CompileKeywords needs a summary to fill; the tests get only the keywords.
  BuildSummary summary;
  return CompileKeywords(source, direction, summary, progress);
}

}  // namespace parlino::dictbuild::testing
