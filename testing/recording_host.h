// A recording test host: defines WDCOMMANDDISPATCH for test programs, records every call byte
// for byte and answers from a script, so an add-in's host calls can be checked without a
// word processor.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace parlino::testing {

struct RecordedHostCall {
  std::uint16_t command = 0;
  std::uint16_t dialog_options = 0;
  std::uint16_t operand_count = 0;
  bool result_passed = false;
  // The far pointers as passed.
  std::uint32_t operands_pointer = 0;
  std::uint32_t result_pointer = 0;
  // operand_count x 14 bytes as dispatched (empty when the far pointer did not resolve).
  std::vector<std::uint8_t> operands;
  // The 14 bytes of the return operand before the host answered (empty when not passed).
  std::vector<std::uint8_t> result_operand;
  // Per operand: the NUL-terminated string a non-array string operand points to.
  std::vector<std::optional<std::string>> strings;
  std::int16_t answer = 0;
};

struct ScriptedAnswer {
  std::int16_t result = 0;
  // Into the return operand: a 16-bit value, or a string into its buffer (cut to its size).
  std::optional<std::int16_t> short_value;
  std::optional<std::string> string_value;
  // Into the elements of the first string-array operand, one per element, cut to its size.
  std::vector<std::string> array_values;
};

// While it exists, WDCOMMANDDISPATCH records into it; one at a time.
class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  // Answers queued per command, first in first out; an empty queue answers 0 and writes nothing.
  void script(std::uint16_t command, ScriptedAnswer answer);
  const std::vector<RecordedHostCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

  std::int16_t dispatch(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                        std::uint32_t operands, std::uint32_t result);

 private:
  std::map<std::uint16_t, std::deque<ScriptedAnswer>> script_;
  std::vector<RecordedHostCall> calls_;
};

}  // namespace parlino::testing
