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
#include "record_locks.h"

namespace molbawin {

// Error numbers of this layer, for readability at the call sites.
inline constexpr std::int16_t kOk = 0;
inline constexpr std::int16_t kErrIntreeSpace = 10;
inline constexpr std::int16_t kErrIntreeParameters = 11;
inline constexpr std::int16_t kErrOpen = 12;
inline constexpr std::int16_t kErrFileType = 13;
inline constexpr std::int16_t kErrCorruptAtOpen = 14;
inline constexpr std::int16_t kErrCompacted = 15;
inline constexpr std::int16_t kErrCreateIndex = 16;
inline constexpr std::int16_t kErrCreateData = 17;
inline constexpr std::int16_t kErrIndexExists = 18;
inline constexpr std::int16_t kErrDataExists = 19;
inline constexpr std::int16_t kErrKeyTooLarge = 20;
inline constexpr std::int16_t kErrRecordTooSmall = 21;
inline constexpr std::int16_t kErrFileNumberRange = 22;
inline constexpr std::int16_t kErrMemberInfo = 23;
inline constexpr std::int16_t kErrClose = 24;
inline constexpr std::int16_t kErrNotActive = 26;
inline constexpr std::int16_t kErrZeroRecord = 29;
inline constexpr std::int16_t kErrBeyondEnd = 30;
inline constexpr std::int16_t kErrSeek = 35;
inline constexpr std::int16_t kErrRead = 36;
inline constexpr std::int16_t kErrWrite = 37;
inline constexpr std::int16_t kErrReopen = 38;
inline constexpr std::int16_t kErrNoMoreRecords = 39;
inline constexpr std::int16_t kErrNodeSizeTooLarge = 40;
inline constexpr std::int16_t kErrRecordUnlock = 41;
inline constexpr std::int16_t kErrRecordLock = 42;
inline constexpr std::int16_t kErrVersion = 43;
inline constexpr std::int16_t kErrSerialOverflow = 44;
inline constexpr std::int16_t kErrKeyLength = 45;
inline constexpr std::int16_t kErrInUse = 46;
inline constexpr std::int16_t kErrNotInitialised = 47;
inline constexpr std::int16_t kErrWrongFileType = 48;
inline constexpr std::int16_t kErrCommit = 49;
inline constexpr std::int16_t kErrNodeLock = 50;
inline constexpr std::int16_t kErrNodeUnlock = 51;
inline constexpr std::int16_t kErrKeyType = 52;
inline constexpr std::int16_t kErrModeConfig = 53;
inline constexpr std::int16_t kErrReadOnly = 54;
inline constexpr std::int16_t kErrDelete = 55;
inline constexpr std::int16_t kErrDeleteNotExclusive = 56;
inline constexpr std::int16_t kErrLockNotHeld = 57;
inline constexpr std::int16_t kErrNullFcb = 61;
inline constexpr std::int16_t kErrPoolMemory = 68;
inline constexpr std::int16_t kErrForeignNode = 69;
inline constexpr std::int16_t kErrUserAllocation = 82;
inline constexpr std::int16_t kErrTransaction = 99;
inline constexpr std::int16_t kErrLockTableMemory = 113;
inline constexpr std::int16_t kErrAlreadyInitialised = 125;
inline constexpr std::int16_t kErrNullName = 130;
inline constexpr std::int16_t kErrNoControlBlock = 165;
inline constexpr std::int16_t kErrResourcesEnabled = 400;
inline constexpr std::int16_t kErrResourcesNotEnabled = 401;
inline constexpr std::int16_t kErrResourcesNotExclusive = 402;
inline constexpr std::int16_t kErrHostNotOpened = 413;
inline constexpr std::int16_t kErrPageSize = 417;
inline constexpr std::int16_t kErrMaxName = 418;
inline constexpr std::int16_t kErrNegativeLength = 469;
inline constexpr std::int16_t kErrNoInstance = 516;
inline constexpr std::int16_t kErrNotRegistered = 517;
inline constexpr std::int16_t kErrRegistered = 518;
inline constexpr std::int16_t kErrBeyondIndexEnd = 519;
inline constexpr std::int16_t kErrMirror = 550;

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

// Runs an entry point's body; an internal error ends it with its number as the result, and
// the locks the body had taken for itself are freed.
template <class Body>
std::int16_t guard_code(Body&& body) noexcept {
  try {
    return body();
  } catch (const InternalError& error) {
    if (IsamInstance* instance = current_instance()) {
      release_locks_of_failed_call();
      instance->error_code = error.number();
    }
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
    if (IsamInstance* instance = current_instance()) {
      release_locks_of_failed_call();
      instance->error_code = error.number();
    }
    return failure;
  } catch (...) {
    if (IsamInstance* instance = current_instance()) instance->error_code = kErrUserAllocation;
    return failure;
  }
}

}  // namespace molbawin
