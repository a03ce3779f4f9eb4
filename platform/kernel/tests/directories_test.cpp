/*
 * Checks which error create_directory gives for each kind of path, and that it makes no missing
 * parents.
 */
#include "platform/kernel/directories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/dos_error.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(CreateDirectory, CreatesOneLevelAndAnswersAsDos) {
  parlino::testing::TempDir dir;
  dir.write("FILE", "x");
  // Made as Existing but asked for as EXISTING, so that row also needs a lookup that ignores case.
  std::filesystem::create_directory(dir.file("Existing"));
  struct Case {
    std::string path;
    int error;
  };
  // The explicit length 3 keeps the embedded NUL in the last path; a plain literal would end at A.
  const Case cases[] = {
      {dir.path() + "\\NEW", kDosOk},
      {dir.path() + "\\EXISTING", kDosAccessDenied},
      {dir.path() + "\\FILE", kDosAccessDenied},
      {dir.path() + "\\MISSING\\NEW", kDosPathNotFound},
      {dir.path() + "\\FILE\\NEW", kDosPathNotFound},
      {"", kDosPathNotFound},
      {std::string("A\0B", 3), kDosInvalidName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(create_directory(c.path), c.error);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("NEW")));
  // The refused MISSING\NEW must not leave its parent behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("MISSING")));
}

}  // namespace
}  // namespace platform
