// Points PARLINO_WINDIR at a fresh temporary directory for the object's lifetime, so that
// a test's settings file ("winword6.ini") and system directory are its own.
#pragma once

#include <string>
#include <string_view>

#include "testing/temp_dir.h"

namespace parlino::testing {

class TemporaryWindowsDirectory {
 public:
  TemporaryWindowsDirectory();
  ~TemporaryWindowsDirectory();
  TemporaryWindowsDirectory(const TemporaryWindowsDirectory&) = delete;
  TemporaryWindowsDirectory& operator=(const TemporaryWindowsDirectory&) = delete;
  const std::string& path() const { return directory_.path(); }
  // Replaces the settings file "winword6.ini" with these bytes.
  void WriteSettingsFile(std::string_view text) const { directory_.write("winword6.ini", text); }

 private:
  TempDir directory_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace parlino::testing
