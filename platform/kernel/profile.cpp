/*
 * Reads and changes INI files through SimpleIni, loading the file anew on each call. Reads resolve
 * the path, take in the whole file and ask a parser set up by configure() for the value. Changes
 * go through update_profile(): it locks the directory, loads the file, applies the caller's change
 * in memory and renames a finished copy over the original. Names and values that the format could
 * not give back are refused before the file is touched.
 */
#include "platform/kernel/profile.h"

// Bytes pass through unconverted: profile files are cp1252.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/kernel/file_services.h"
#include "platform/kernel/windows_directory.h"

namespace platform {
namespace {

// A name the file can hold and give back: no line break, NUL, '=' or ']'; no blank at
// either end (the reader trims them); no ';' or '#' first (a comment) or '[' (a section).
bool is_storable_name(std::string_view name) {
  // The length 5 is spelled out because the literal starts with a NUL, at which a view made from
  // the bare literal would end.
  if (name.empty() || name.find_first_of(std::string_view("\0\r\n=]", 5)) != std::string_view::npos) {
    return false;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(name.front()) || blank(name.back())) return false;
  return name.front() != ';' && name.front() != '#' && name.front() != '[';
}

bool is_storable_value(std::string_view value) {
  return value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// A file's bytes; `exists` without `readable` when it is there but cannot be read.
struct FileContents {
  bool exists = false;
  bool readable = false;
  std::string bytes;
};

FileContents read_whole_file(const std::string& host_path) {
  FileContents contents;
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Anything but a missing path counts as there: a file closed to this process must not look
    // absent, or update_profile() would replace it with an almost empty one.
    contents.exists = errno != ENOENT && errno != ENOTDIR;
    return contents;
  }
  contents.exists = true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return contents;
  }
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // The bytes read so far stay in the result, so callers check readable before using them.
      return contents;
    }
    contents.bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  contents.readable = true;
  return contents;
}

// Has to run before LoadData(), since the settings steer the parsing. Quotes stay part of a value,
// and saving writes no blanks around '='.
void configure(CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(true);  // keeps duplicates so that the first one can win
  ini.SetMultiLine(false);
  ini.SetQuotes(false);
  ini.SetSpaces(false);
}

// The value of the key's first occurrence, if any.
std::optional<std::string> find_value(std::string_view section, std::string_view key, std::string_view file) {
  if (!is_storable_name(section) || !is_storable_name(key)) return std::nullopt;
  const FileContents contents = read_whole_file(profile_path(file));
  if (!contents.readable) return std::nullopt;
  CSimpleIniA ini;
  configure(ini);
  if (ini.LoadData(contents.bytes) < 0) return std::nullopt;
  const std::string section_name(section);
  const std::string key_name(key);
  const char* value = ini.GetValue(section_name.c_str(), key_name.c_str(), nullptr);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write replaces: the target of a symbolic link rather than the link.
std::string write_target(const std::string& host_path) {
  // Renaming over a link would leave a plain file in its place. realpath() fails for a file that
  // does not exist yet, and the path is then used as it is.
  char* real = ::realpath(host_path.c_str(), nullptr);
  if (real == nullptr) return host_path;
  std::string target = real;
  std::free(real);
  return target;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Serialises read-modify-write cycles on the files of one directory across processes, so
// that two writers of different keys do not lose one of them. Readers need no lock: a file
// is only ever replaced whole.
class DirectoryWriteLock {
 public:
  // The lock sits on the directory because replace_file() swaps the file itself for a new one: a
  // lock on the old file would not stop a writer that opens the new one.
  explicit DirectoryWriteLock(const std::string& directory)
      : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~DirectoryWriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryWriteLock(const DirectoryWriteLock&) = delete;
  DirectoryWriteLock& operator=(const DirectoryWriteLock&) = delete;

 private:
  int fd_;
};

// Writes the new contents beside the file and renames them over it.
bool replace_file(const std::string& target, const std::string& bytes) {
  static std::atomic<unsigned> serial{0};
  // Lying in the target's directory, the new file can be renamed without crossing file systems.
  // The process id and the counter keep names apart between processes and threads: process 4711
  // first writes "A.INI.new4711-0".
  const std::string temporary = target + ".new" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
  // Synced before the rename, as a crash could otherwise leave the file's name on incomplete
  // contents.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// change gets the parsed file and returns false to give up with nothing written.
template <typename Change>
bool update_profile(std::string_view file, Change change) {
  const std::string target = write_target(profile_path(file));
  const DirectoryWriteLock lock(directory_of(target));
  // Read after the lock is taken, so the changes of the writer before are included. A missing file
  // yields no bytes and starts an empty profile.
  const FileContents contents = read_whole_file(target);
  if (contents.exists && !contents.readable) return false;  // never overwrite what we cannot read
  CSimpleIniA ini;
  configure(ini);
  if (ini.LoadData(contents.bytes) < 0) return false;
  if (!change(ini)) return false;
  std::string bytes;
  if (ini.Save(bytes) < 0) return false;
  return replace_file(target, bytes);
}

// With limit 5, "ABCDEFG" is copied as "ABCD" plus the NUL and 4 is returned; limit 1 stores just
// the NUL.
std::size_t copy_cut(std::string_view text, char* buffer, std::size_t limit) {
  if (limit == 0 || buffer == nullptr) return 0;
  const std::size_t length = std::min(text.size(), limit - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}

}  // namespace

std::string profile_path(std::string_view file) {
  // Any separator or colon takes the name out of the Windows directory: "A.INI" lies there,
  // "C:A.INI" in the current directory.
  const bool bare = file.find_first_of("\\/:") == std::string_view::npos;
  if (bare) return resolve_path(windows_directory() + "/" + std::string(file));
  return resolve_path(file);
}

std::size_t read_profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                                char* buffer, std::size_t limit, std::string_view file) {
  const std::optional<std::string> value = find_value(section, key, file);
  return copy_cut(value ? std::string_view(*value) : default_value, buffer, limit);
}

std::string read_profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                                std::size_t limit, std::string_view file) {
  if (limit == 0) return {};
  const std::optional<std::string> value = find_value(section, key, file);
  const std::string_view text = value ? std::string_view(*value) : default_value;
  return std::string(text.substr(0, std::min(text.size(), limit - 1)));
}

std::vector<std::pair<std::string, std::string>> read_profile_section(std::string_view section, std::string_view file) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!is_storable_name(section)) return entries;
  const FileContents contents = read_whole_file(profile_path(file));
  CSimpleIniA ini;
  configure(ini);
  if (!contents.readable || ini.LoadData(contents.bytes) < 0) return entries;
  const std::string section_name(section);
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys(section_name.c_str(), keys);
  // SimpleIni returns the keys in its own order; this restores the file's.
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  for (const CSimpleIniA::Entry& key : keys) {
    entries.emplace_back(key.pItem, ini.GetValue(section_name.c_str(), key.pItem, ""));
  }
  return entries;
}

int read_profile_int(std::string_view section, std::string_view key, int default_value, std::string_view file) {
  const std::optional<std::string> value = find_value(section, key, file);
  if (!value || value->empty()) return default_value;
  std::size_t i = 0;
  while (i < value->size() && ((*value)[i] == ' ' || (*value)[i] == '\t')) ++i;
  bool negative = false;
  if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) negative = (*value)[i++] == '-';
  long long number = 0;
  for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
    // The cap is one above INT_MAX so that "-2147483648" comes out exactly, while "9999999999"
    // ends at 2147483647 after the clamp. Capping at every digit keeps the product from
    // overflowing however many digits follow.
    number = std::min<long long>(number * 10 + ((*value)[i] - '0'), 1LL + INT_MAX);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

bool write_profile_string(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view file) {
  if (!is_storable_name(section) || !is_storable_name(key) || !is_storable_value(value)) {
    return false;
  }
  const std::string section_name(section);
  const std::string key_name(key);
  const std::string value_text(value);
  return update_profile(file, [&](CSimpleIniA& ini) {
    // The last argument replaces all occurrences of the key. Without it a second entry would be
    // added behind the old one, which would go on winning.
    return ini.SetValue(section_name.c_str(), key_name.c_str(), value_text.c_str(), nullptr, true) >= 0;
  });
}

bool delete_profile_key(std::string_view section, std::string_view key, std::string_view file) {
  if (!is_storable_name(section) || !is_storable_name(key)) return false;
  const std::string section_name(section);
  const std::string key_name(key);
  // A key that is not there needs no rewrite, and no file is created for it.
  if (!find_value(section, key, file)) return true;
  return update_profile(file, [&](CSimpleIniA& ini) {
    // Takes out every occurrence, so no later duplicate comes to light.
    ini.Delete(section_name.c_str(), key_name.c_str());
    return true;
  });
}

}  // namespace platform
