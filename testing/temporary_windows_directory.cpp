/*
 * Redirects PARLINO_WINDIR for the whole process while the object lives and then restores the
 * earlier state. Nested objects must therefore end in reverse order.
 */
#include "testing/temporary_windows_directory.h"

#include <stdlib.h>

#include <cstdlib>

namespace parlino::testing {

TemporaryWindowsDirectory::TemporaryWindowsDirectory() {
  if (const char* previous = std::getenv("PARLINO_WINDIR")) {
    // Copied at once, since the setenv below may invalidate the pointer from getenv.
    previous_ = previous;
    // The flag tells a variable that was set but empty from one that was not set.
    hadPrevious_ = true;
  }
  ::setenv("PARLINO_WINDIR", directory_.path().c_str(), 1);
}

TemporaryWindowsDirectory::~TemporaryWindowsDirectory() {
  if (hadPrevious_) {
    ::setenv("PARLINO_WINDIR", previous_.c_str(), 1);
  } else {
    ::unsetenv("PARLINO_WINDIR");
  }
}

}  // namespace parlino::testing
