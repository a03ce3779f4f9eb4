// DOS error numbers, the platform's error vocabulary, mapped from errno.
#pragma once

namespace platform {

enum DosError : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosLockViolation = 33,
  kDosSharingBufferExceeded = 36,
  kDosHandleDiskFull = 39,
  kDosFileExists = 80,
  kDosInvalidParameter = 87,
  kDosDiskFull = 112,
  kDosInvalidName = 123,
};

// The DOS error number for an errno value (0 for 0). The mapping, by errno:
//   ENOENT 2; ENOTDIR, ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4;
//   EACCES, EPERM, EROFS, EISDIR 5; EBADF 6; ENOMEM 8; EIO 31;
//   EAGAIN/EWOULDBLOCK, EBUSY, ETXTBSY 32; ENOLCK 36; EDEADLK 33;
//   ENOSPC, EDQUOT, EFBIG 112 (the disk is full, whichever limit was met); EEXIST 80;
//   EINVAL, EOVERFLOW 87; anything else 31.
// A missing file whose directory is missing as well is 3; the file services decide that,
// since errno alone cannot tell the two apart.
int dos_error_from_errno(int error_number);

}  // namespace platform
