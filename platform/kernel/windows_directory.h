// The Windows and system directories: where settings files without a directory live.
#pragma once

#include <string>

namespace platform {

// $PARLINO_WINDIR when set and not empty, else $XDG_DATA_HOME/parlino/windows, else
// ~/.local/share/parlino/windows. Looked up on every call and created when missing; a
// directory that cannot be created is still returned, so the files in it fail to open.
// A host path without a trailing separator.
std::string windows_directory();

// The `system` subdirectory of the Windows directory, created when missing.
std::string system_directory();

}  // namespace platform
