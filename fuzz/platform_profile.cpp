// Profile files of any content: reads never write past the caller's limit, the two read
// forms agree, setting one key keeps what every other key read before, and a key that
// could be written reads back.
//
// Input: byte 0 the reader's limit, byte 1 the key's length, then the key, then the file.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"

namespace {

const std::string& scratch_file() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/platform-profile-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::string directory = pattern;
    std::atexit([] { std::filesystem::remove_all(directory); });
    return pattern + "/fuzz.ini";
  }();
  return path;
}

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
  }
}

// The key the harness writes, in any ASCII case (names ignore case).
bool is_fuzz_key(const std::string& key) {
  static const char kFuzz[] = "fuzz";
  if (key.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(key[i])) != kFuzz[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t limit = data[0];
  const std::size_t key_length = std::min<std::size_t>(data[1], size - 2);
  const std::string key(reinterpret_cast<const char*>(data + 2), key_length);
  const std::string contents(reinterpret_cast<const char*>(data + 2 + key_length), size - 2 - key_length);
  const std::string& file = scratch_file();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  const char* sections[] = {"Morvenhal", "Microsoft Word"};
  std::vector<std::string> before;
  for (const char* section : sections) {
    std::vector<char> buffer(limit);  // exactly the limit: ASan sees any byte beyond it
    const std::size_t copied = platform::read_profile_string(section, key, "default", buffer.data(), limit, file);
    check(limit == 0 ? copied == 0 : copied < limit, "copied beyond the limit");
    if (limit > 0) check(buffer[copied] == '\0', "not terminated");
    const std::string text = platform::read_profile_string(section, key, "default", limit, file);
    check(text == std::string(buffer.data(), copied), "read forms disagree");
    before.push_back(platform::read_profile_string(section, key, "default", 256, file));
    platform::read_profile_int(section, key, 0, file);
  }
  if (!is_fuzz_key(key) && platform::write_profile_string("Morvenhal", "Fuzz", "value", file)) {
    check(platform::read_profile_string("Morvenhal", "Fuzz", "", 256, file) == "value", "written value not read back");
    for (std::size_t i = 0; i < before.size(); ++i) {
      check(platform::read_profile_string(sections[i], key, "default", 256, file) == before[i],
            "a write changed another key");
    }
  }
  if (platform::write_profile_string("Microsoft Word", key, "stored", file)) {
    check(platform::read_profile_string("Microsoft Word", key, "", 256, file) == "stored",
          "a stored key does not read back");
  }
  return 0;
}
