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
  kDosHandleDiskFull = 39,
  kDosFileExists = 80,
  kDosInvalidParameter = 87,
  kDosDiskFull = 112,
};

// The DOS error number for an errno value.
int dos_error_from_errno(int error_number);

}  // namespace platform
