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
#include "molbawin.h"
#include "record_locks.h"

namespace molbawin {

class InternalError : public std::exception {
 public:
  explicit InternalError(std::int16_t number) : number_(number) {}
  std::int16_t number() const { return number_; }
  const char* what() const noexcept override { return "internal Molba error"; }

 private:
  std::int16_t number_;
};

// Leaves code in the current instance's error_code and returns it.
inline std::int16_t set_error(std::int16_t code) {
  current().error_code = code;
  return code;
}
inline std::int16_t clear_error() { return set_error(MOLBA_OK); }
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

// Starts an exported call of the current instance (when one exists).
inline void begin_call() {
  if (IsamInstance* instance = current_instance()) ++instance->call_serial;
}

// Runs an entry point's body; an internal error ends it with its number as the result, and
// the locks the body had taken for itself are freed.
template <class Body>
std::int16_t guard_code(Body&& body) noexcept {
  begin_call();
  try {
    return body();
  } catch (const InternalError& error) {
    if (IsamInstance* instance = current_instance()) {
      release_locks_of_failed_call();
      instance->error_code = error.number();
    }
    return error.number();
  } catch (...) {
    if (IsamInstance* instance = current_instance()) instance->error_code = MOLBA_ERR_USER_ALLOCATION;
    return MOLBA_ERR_USER_ALLOCATION;
  }
}

// As guard_code for entry points whose result is a value; failure is returned on error.
template <class Result, class Body>
Result guard_value(Result failure, Body&& body) noexcept {
  begin_call();
  try {
    return body();
  } catch (const InternalError& error) {
    if (IsamInstance* instance = current_instance()) {
      release_locks_of_failed_call();
      instance->error_code = error.number();
    }
    return failure;
  } catch (...) {
    if (IsamInstance* instance = current_instance()) instance->error_code = MOLBA_ERR_USER_ALLOCATION;
    return failure;
  }
}

}  // namespace molbawin
