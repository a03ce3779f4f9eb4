/*
 * Translates errno values into DOS error numbers through one switch that keeps no state. Several
 * errno values share a number, so the errno cannot be recovered from the result.
 */
#include "platform/kernel/dos_error.h"

#include <cerrno>

namespace platform {

int dos_error_from_errno(int error_number) {
  switch (error_number) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have the same value, a second case label would not compile, so this label
    // exists only where they differ.
    case EWOULDBLOCK:
#endif
    case EBUSY:
    case ETXTBSY:
      return kDosSharingViolation;
    case EDEADLK:
      return kDosLockViolation;
    case ENOLCK:
      return kDosSharingBufferExceeded;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskFull;
    case EEXIST:
      return kDosFileExists;
    case EINVAL:
    case EOVERFLOW:
      return kDosInvalidParameter;
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace platform
