// The fixture database of the tests and builds made from it.
#pragma once

#include <filesystem>

#include "testing/file_bytes.h"
#include "tools/dictbuild/data_set_build.h"

namespace parlino::dictbuild::testing {

// tools/dictbuild/tests/fixture/fixture.{index,dict}
DictdSource FixtureSource();

// Builds the fixture (or source) into directory without a progress bar.
BuildSummary BuildQuietly(const DictdSource& source, const std::filesystem::path& directory,
                          dataset::Direction direction = dataset::Direction::englishGerman, bool replace = false);

std::vector<CompiledKeyword> CompileQuietly(const DictdSource& source,
                                            dataset::Direction direction = dataset::Direction::englishGerman);

using parlino::testing::ReadFile;

}  // namespace parlino::dictbuild::testing
