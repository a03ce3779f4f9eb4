/*
 * Creates and looks up directories on the host, passing paths through resolve_path first and
 * reporting creation failures as DOS error codes.
 */
#include "platform/kernel/directories.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"

namespace platform {

int create_directory(std::string_view path) {
  if (path.empty()) return kDosPathNotFound;
  // c_str would end at an embedded NUL, and a shorter path than the caller named would be created.
  if (path.find('\0') != std::string_view::npos) return kDosInvalidName;
  const std::string host_path = resolve_path(path);
  if (::mkdir(host_path.c_str(), 0777) == 0) return kDosOk;
  switch (errno) {
    case EEXIST:  // DOS refuses an existing name as access denied
      return kDosAccessDenied;
    // A parent is missing or is not a directory; mkdir makes only the last component.
    case ENOENT:
    case ENOTDIR:
      return kDosPathNotFound;
    default:
      return dos_error_from_errno(errno);
  }
}

}  // namespace platform

namespace platform {

bool directory_exists(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  struct stat info {};
  // stat follows symbolic links, so a link to a directory counts; any failure reads as absent.
  return ::stat(resolve_path(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
