// Loading a program's libraries (add-ins) as the system's loader does: the libraries a
// library needs that no loaded library provides are taken from the system directory, where
// setup installs shared libraries, before the usual places (its run path, the loader's
// paths). A run path cannot do this: the system directory is the Windows directory's,
// known only at run time, and an add-in may lie in any start-up directory.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LoadedLibrary {
  void* handle = nullptr;           // for dlsym; nullptr when loading failed
  std::vector<void*> dependencies;  // what was loaded from the system directory for it
};

// Loads the library at a host path with its symbols bound now and kept local. On failure
// the handle is nullptr and error says why (the loader's message).
LoadedLibrary load_library(const std::string& host_path, std::string& error);
// Unloads the library, then what was loaded for it.
void free_library(LoadedLibrary& library);

// The names of the libraries an ELF shared object needs (its DT_NEEDED entries), in order;
// empty for a file that is no such object or cannot be read.
std::vector<std::string> needed_libraries(const std::string& host_path);

}  // namespace platform
