// How operations report. Every operation returns 0 or a small positive error number and
// leaves the same number in the current instance's error_code (set_error). An
// inconsistency that no error number describes is an internal error: internal_error shows
// its fixed message and throws InternalError, which only the exported entry points catch
// (guard_code / guard_value): the call then ends with the internal error's number in
// error_code and its failure result, and the process and its other files carry on.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "instance.h"

namespace molbawin {

// Error numbers of this layer, for readability at the call sites.
enum ErrorCode : std::int16_t {
  kOk = 0,
  kErrIntreeSpace = 10,
  kErrIntreeParameters = 11,
  kErrOpen = 12,
  kErrFileType = 13,
  kErrCorruptAtOpen = 14,
  kErrCompacted = 15,
  kErrCreateIndex = 16,
  kErrCreateData = 17,
  kErrIndexExists = 18,
  kErrDataExists = 19,
  kErrKeyTooLarge = 20,
  kErrRecordTooSmall = 21,
  kErrFileNumberRange = 22,
  kErrMemberInfo = 23,
  kErrClose = 24,
  kErrNotActive = 26,
  kErrZeroRecord = 29,
  kErrBeyondEnd = 30,
  kErrSeek = 35,
  kErrRead = 36,
  kErrWrite = 37,
  kErrReopen = 38,
  kErrNoMoreRecords = 39,
  kErrNodeSizeTooLarge = 40,
  kErrRecordUnlock = 41,
  kErrRecordLock = 42,
  kErrVersion = 43,
  kErrKeyLength = 45,
  kErrInUse = 46,
  kErrNotInitialised = 47,
  kErrWrongFileType = 48,
  kErrCommit = 49,
  kErrNodeLock = 50,
  kErrNodeUnlock = 51,
  kErrKeyType = 52,
  kErrModeConfig = 53,
  kErrReadOnly = 54,
  kErrDelete = 55,
  kErrDeleteNotExclusive = 56,
  kErrLockNotHeld = 57,
  kErrNullFcb = 61,
  kErrPoolMemory = 68,
  kErrForeignNode = 69,
  kErrUserAllocation = 82,
  kErrTransaction = 99,
  kErrLockTableMemory = 113,
  kErrAlreadyInitialised = 125,
  kErrNullName = 130,
  kErrNoControlBlock = 165,
  kErrResourcesEnabled = 400,
  kErrResourcesNotEnabled = 401,
  kErrResourcesNotExclusive = 402,
  kErrHostNotOpened = 413,
  kErrPageSize = 417,
  kErrMaxName = 418,
  kErrNegativeLength = 469,
  kErrNoInstance = 516,
  kErrNotRegistered = 517,
  kErrRegistered = 518,
  kErrBeyondIndexEnd = 519,
  kErrMirror = 550,
};

// The number of the abandoned insertion in error_code when error_code held none.
inline constexpr std::int16_t kAbandonedInsertion = 34;

class InternalError : public std::exception {
 public:
  explicit InternalError(std::int16_t number) : number_(number) {}
  std::int16_t number() const { return number_; }
  const char* what() const noexcept override { return "internal Molba error"; }

 private:
  std::int16_t number_;
};

// Leaves code in the current instance's error_code and returns it.
std::int16_t set_error(std::int16_t code);
inline std::int16_t clear_error() { return set_error(kOk); }
// Leaves the platform's error number of a failed file call in sysiocod.
void set_sysiocod(int platform_error);

// Shows "Unexpected internal Molba(R) error #<number>" and throws InternalError.
[[noreturn]] void internal_error(int number);
// An insertion that restarted its descent too often: shows the mbcatend text, throws.
[[noreturn]] void abandoned_insertion(std::int16_t file_number, std::uint32_t position);
// The diagnostic hook: records nothing and returns the number.
int trace_error(std::string_view text, int number);

// The current instance's error_code / sysiocod, 0 when no instance exists.
std::int16_t current_error_code();
std::int16_t current_sysiocod();

// Runs an entry point's body; an internal error ends it with its number as the result.
template <class Body>
std::int16_t guard_code(Body&& body) noexcept {
  try {
    return body();
  } catch (const InternalError& error) {
    if (IsamInstance* instance = current_instance()) instance->error_code = error.number();
    return error.number();
  } catch (...) {
    if (IsamInstance* instance = current_instance()) instance->error_code = kErrUserAllocation;
    return kErrUserAllocation;
  }
}

// As guard_code for entry points whose result is a value; failure is returned on error.
template <class Result, class Body>
Result guard_value(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const InternalError& error) {
    if (IsamInstance* instance = current_instance()) instance->error_code = error.number();
    return failure;
  } catch (...) {
    if (IsamInstance* instance = current_instance()) instance->error_code = kErrUserAllocation;
    return failure;
  }
}

}  // namespace molbawin
