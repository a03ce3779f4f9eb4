// One call of WDCOMMANDDISPATCH as the host receives it: the operands copied out of the
// caller's block through their far pointers, and checked accessors for the command handlers.
// Every accessor refuses (throws HostRefusal with a host error number) an operand of another
// shape than asked for; nothing is read or written outside the buffers the caller registered.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kernel/host_call_abi.h"
#include "wordhost/host_error.h"

namespace wordhost {

struct HostRefusal {
  std::int16_t error;
};

// The element buffers of a one-dimensional string array operand.
struct StringArray {
  std::vector<platform::FarPointer> elements;
  std::uint16_t element_size = 0;
};

class HostCall {
 public:
  // Refuses a block whose operands or return operand do not resolve.
  HostCall(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
           platform::FarPointer operands, platform::FarPointer result);

  std::uint16_t command() const { return command_; }
  std::uint16_t dialog_options() const { return dialog_options_; }
  std::size_t count() const { return operands_.size(); }

  void expect_count(std::size_t count) const;
  void expect_dialog_options(std::uint16_t options) const;

  // Positional operands: the exact type, no direction bits, field id 0.
  std::int16_t short_arg(std::size_t index) const;
  // A NUL-terminated cp1252 string the host reads.
  std::string string_arg(std::size_t index) const;
  StringArray string_array_arg(std::size_t index) const;

  // Field operands, found by id: the call must carry exactly the given field ids, each
  // once, each with "host reads" and without "host writes".
  void expect_fields(std::initializer_list<std::uint16_t> field_ids) const;
  std::int16_t short_field(std::uint16_t field_id) const;
  std::string string_field(std::uint16_t field_id) const;

  // The return operand: a 16-bit answer needs one of type 1; a string answer one of type 4
  // with a writable buffer of its size. A call that passes a return operand although the
  // command answers nothing gets 0 in a 16-bit one.
  void expect_short_result() const;
  void set_short_result(std::int16_t value);
  // Writes text into the return operand's buffer: NUL-terminated when shorter than the
  // buffer, as is when of its size; a longer text is refused with too_long.
  void set_string_result(const std::string& text, std::int16_t too_long = kBufferTooSmall);
  void answer_passed_result();

 private:
  const platform::HostOperand& operand(std::size_t index) const;
  const platform::HostOperand& field(std::uint16_t field_id, std::uint16_t type) const;
  std::uint16_t command_;
  std::uint16_t dialog_options_;
  std::vector<platform::HostOperand> operands_;
  platform::FarPointer result_pointer_;
  bool result_passed_;
  platform::HostOperand result_{};
};

}  // namespace wordhost
