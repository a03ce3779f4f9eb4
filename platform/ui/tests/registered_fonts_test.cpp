// The fonts the Windows settings file registers are loaded as the system loads them at its
// start: each "(TrueType)" entry through its scalable font resource, a bare resource name in
// the system directory and any case; entries that name nothing loadable are passed over.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/font_resources.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"
#include "platform/ui/drawing.h"
#include "testing/temp_dir.h"

namespace platform::ui {
namespace {

namespace fs = std::filesystem;

TEST(RegisteredFonts, EachTrueTypeEntryWithAResourceIsLoaded) {
  parlino::testing::TempDir root;
  setenv("PARLINO_WINDIR", root.file("windows").c_str(), 1);
  const std::string system = system_directory();
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", system + "/dejavu.ttr");
  root.write("elsewhere.ttr", "not a font");
  ASSERT_TRUE(create_scalable_font_resource(system + "\\dejavu.fot", system + "\\dejavu.ttr"));
  ASSERT_TRUE(create_scalable_font_resource(system + "\\broken.fot", root.file("elsewhere.ttr")));
  const std::pair<const char*, std::string> entries[] = {
      {"Sans (TrueType)", "DEJAVU.FOT"},                   // bare: the system directory, any case
      {"Sans Again (TrueType)", system + "\\dejavu.fot"},  // with its directory
      {"Bitmap Font", "DEJAVU.FOT"},                       // no TrueType entry
      {"Missing (TrueType)", "NONE.FOT"},
      {"Broken (TrueType)", "BROKEN.FOT"},
      {"Empty (TrueType)", ""},
  };
  for (const auto& [face, resource] : entries) {
    ASSERT_TRUE(write_profile_string(kFontsSection, face, resource, kWindowsSettingsFile)) << face;
  }
  EXPECT_EQ(load_registered_fonts(), 2);
  unsetenv("PARLINO_WINDIR");
}

}  // namespace
}  // namespace platform::ui
