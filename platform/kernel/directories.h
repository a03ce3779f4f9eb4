// Creating directories, as the DOS call does: one level at a time.
#pragma once

#include <string_view>

namespace platform {

// Creates the directory a DOS-style path names; its parent must exist. 0, or the DOS
// error: 3 when a part of the path does not exist (or is a file), 5 when the name exists
// already or the parent refuses it, 123 for a name with a NUL in it.
int create_directory(std::string_view path);

}  // namespace platform

namespace platform {

// Whether a DOS-style path names an existing directory.
bool directory_exists(std::string_view path);

}  // namespace platform
