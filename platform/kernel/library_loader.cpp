#include "platform/kernel/library_loader.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "platform/kernel/windows_directory.h"

namespace platform {
namespace {

// Reads `count` objects of T at a file offset; nullopt when the file is shorter.
template <typename T>
std::optional<std::vector<T>> read_at(std::ifstream& in, std::uint64_t offset, std::uint64_t count) {
  if (count > (1u << 20)) return std::nullopt;
  std::vector<T> items(static_cast<std::size_t>(count));
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(items.data()), static_cast<std::streamsize>(items.size() * sizeof(T)));
  if (!in) return std::nullopt;
  return items;
}

bool is_native_elf(const Elf64_Ehdr& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_shentsize == sizeof(Elf64_Shdr);
}

// The string at an offset of a string table, empty when it runs past the table's end.
std::string string_at(const std::vector<char>& table, std::uint64_t offset) {
  if (offset >= table.size()) return {};
  const char* start = table.data() + offset;
  const void* end = std::memchr(start, '\0', table.size() - static_cast<std::size_t>(offset));
  return end == nullptr ? std::string() : std::string(start);
}

bool is_loaded(const std::string& name) {
  void* loaded = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (loaded == nullptr) return false;
  dlclose(loaded);
  return true;
}

}  // namespace

std::vector<std::string> needed_libraries(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  const auto header = read_at<Elf64_Ehdr>(in, 0, 1);
  if (!header || !is_native_elf((*header)[0])) return {};
  const auto sections = read_at<Elf64_Shdr>(in, (*header)[0].e_shoff, (*header)[0].e_shnum);
  if (!sections) return {};
  std::vector<std::string> names;
  for (const Elf64_Shdr& section : *sections) {
    if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections->size()) continue;
    const Elf64_Shdr& strings_section = (*sections)[section.sh_link];
    const auto entries = read_at<Elf64_Dyn>(in, section.sh_offset, section.sh_size / sizeof(Elf64_Dyn));
    const auto strings = read_at<char>(in, strings_section.sh_offset, strings_section.sh_size);
    if (!entries || !strings) return {};
    for (const Elf64_Dyn& entry : *entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED) names.push_back(string_at(*strings, entry.d_un.d_val));
    }
  }
  return names;
}

namespace {

// A name that stays a file of the directory it is appended to.
bool plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Loads what the library at `path` needs from the system directory, each library's own
// needs before it. Each name is followed once (libraries needing each other, or one needed
// by many); the depth bounds a long chain.
void load_needs_from(const std::string& path, const std::string& system, int depth, std::set<std::string>& visited,
                     std::vector<void*>& loaded) {
  constexpr int kDeepest = 8;
  for (const std::string& name : needed_libraries(path)) {
    if (!plain_file_name(name) || is_loaded(name) || !visited.insert(name).second) continue;
    const std::string installed = system + "/" + name;
    if (!std::ifstream(installed).good()) continue;
    if (depth < kDeepest) load_needs_from(installed, system, depth + 1, visited, loaded);
    // Loaded by its path, the library answers to its name for what follows.
    if (void* dependency = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL)) loaded.push_back(dependency);
  }
}

}  // namespace

LoadedLibrary load_library(const std::string& host_path, std::string& error) {
  LoadedLibrary library;
  std::set<std::string> visited;
  load_needs_from(host_path, system_directory(), 0, visited, library.dependencies);
  library.handle = dlopen(host_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library.handle == nullptr) {
    error = dlerror();
    free_library(library);
  }
  return library;
}

void free_library(LoadedLibrary& library) {
  if (library.handle != nullptr) dlclose(library.handle);
  for (auto dependency = library.dependencies.rbegin(); dependency != library.dependencies.rend(); ++dependency) {
    dlclose(*dependency);
  }
  library = {};
}

}  // namespace platform
