// Installing a source file of any content: a plain file arrives unchanged, a gzip stream
// arrives expanded or is refused as unreadable; a refused file leaves neither a destination
// nor a temporary file behind.
//
// Input: the source file's bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/file_install.h"

namespace {

namespace fs = std::filesystem;

// Builds the scratch tree on the first call and returns the same path afterwards, so all inputs in
// a process share one source and one destination directory.
const std::string& scratch_directory() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/file-install-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // The exit handler's lambda captures nothing, so it can only reach a variable with static
    // storage. Being constructed before the handler is registered, this string is destroyed after
    // the handler has run.
    static const std::string directory = pattern;
    std::atexit([] { fs::remove_all(directory); });
    fs::create_directory(directory + "/disk");
    fs::create_directory(directory + "/dest");
    return pattern;
  }();
  return path;
}

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "file install fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& scratch = scratch_directory();
  const std::string source(reinterpret_cast<const char*>(data), size);
  {
    // The enclosing block closes the stream, so the bytes are flushed to disk before the install
    // reads them.
    std::ofstream out(scratch + "/disk/FILE.DA_", std::ios::binary | std::ios::trunc);
    out.write(source.data(), static_cast<std::streamsize>(source.size()));
  }
  const std::string source_directory = scratch + "/disk";
  const std::string destination_directory = scratch + "/dest";
  platform::InstallRequest request;
  request.source_name = "FILE.DA_";
  request.destination_name = "FILE.DAT";
  request.source_directory = source_directory;
  request.destination_directory = destination_directory;
  request.options = platform::kInstallKeepOldCopy;
  const platform::InstallOutcome outcome = platform::install_file(request);

  // Only the two gzip magic bytes count: an input of just 1f 8b is treated as compressed and may
  // be refused, while a lone 1f or an empty file must install unchanged.
  const bool compressed = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  const fs::path destination = destination_directory + "/FILE.DAT";
  if (outcome.flags == 0) {
    check(fs::exists(destination), "installed but not there");
    // Expanded output is not compared with anything; for gzip input only the destination's
    // existence is checked.
    if (!compressed) {
      std::ifstream in(destination, std::ios::binary);
      check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == source,
            "a plain file changed on the way");
    }
  } else {
    check(compressed && outcome.flags == platform::kInstallSourceUnreadable, "refused for another reason");
    check(!fs::exists(destination), "a refused file left a destination");
  }
  // Counts every entry in the destination directory, so a leftover under any name shows up.
  check(std::distance(fs::directory_iterator(destination_directory), fs::directory_iterator()) ==
            (outcome.flags == 0 ? 1 : 0),
        "a temporary file was left");
  // The next input's count relies on an empty directory; removing a file that does not exist is no
  // error.
  fs::remove(destination);
  return 0;
}
