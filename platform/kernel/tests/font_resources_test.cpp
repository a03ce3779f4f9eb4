/*
 * Follows a font from a resource file, through the TrueType file it names, to a copy in the user's
 * font directory. The steps build on each other: adding fails until the resource has been created.
 * XDG_DATA_HOME points into the temporary directory, so the copies land there.
 */
#include "platform/kernel/font_resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(FontResources, AResourceNamesItsTrueTypeFileAndAddingItInstallsThatForFontconfig) {
  parlino::testing::TempDir dir;
  ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  EXPECT_EQ(user_font_directory(), dir.file("data") + "/fonts");
  dir.write("arialph.ttr", "glyphs");
  const std::string resource = dir.path() + "\\arialph.fot";

  EXPECT_FALSE(create_scalable_font_resource(resource, dir.path() + "\\missing.ttr"));
  EXPECT_FALSE(add_font_resource(resource));
  EXPECT_EQ(font_resource_truetype_file(dir.path() + "\\arialph.ttr"), "");

  ASSERT_TRUE(create_scalable_font_resource(resource, dir.path() + "\\arialph.ttr"));
  EXPECT_EQ(font_resource_truetype_file(resource), dir.path() + "\\arialph.ttr");
  ASSERT_TRUE(add_font_resource(resource));
  EXPECT_EQ(dir.read("data/fonts/arialph.ttf"), "glyphs");

  // The resource is not created again: it names the source file, so a second add replaces the
  // installed copy with the new bytes.
  dir.write("arialph.ttr", "newer glyphs");
  ASSERT_TRUE(add_font_resource(resource));
  EXPECT_EQ(dir.read("data/fonts/arialph.ttf"), "newer glyphs");

  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  EXPECT_EQ(user_font_directory(), std::string(home != nullptr ? home : "") + "/.local/share/fonts");
}

}  // namespace
}  // namespace platform
