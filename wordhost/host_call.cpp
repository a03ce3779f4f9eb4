/*
 * Copies a call's operand block into operands_ and serves it to the command handlers through
 * checked accessors. The constructor tests that the operand block and the return operand resolve;
 * a handler then checks the call's shape, reads arguments and writes the answer through
 * result_pointer_. Strings and arrays are followed through their far pointers at the time they are
 * asked for. A failed check throws HostRefusal with an error number, which ends the handler.
 */
#include "wordhost/host_call.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace wordhost {
namespace {

constexpr std::size_t kMaxOperands = 34;
constexpr std::uint16_t kDirectionBits = platform::kHostReads | platform::kHostWrites;

// Being [[noreturn]], it lets the checks below go on without an else: after a refusal the code
// that follows is not reached.
[[noreturn]] void refuse(std::int16_t error) { throw HostRefusal{error}; }

// index must lie below the operand count for which bytes was resolved; it is not tested here.
platform::HostOperand operand_at(std::span<const std::uint8_t> bytes, std::size_t index) {
  return platform::read_host_operand(std::span<const std::uint8_t, platform::kHostOperandSize>(
      bytes.data() + index * platform::kHostOperandSize, platform::kHostOperandSize));
}

// A string the host reads; refused when it does not resolve.
std::string string_at(platform::FarPointer pointer) {
  std::optional<std::string> text = platform::read_far_string(pointer);
  if (!text) refuse(kBadFarPointer);
  return *text;
}

}  // namespace

HostCall::HostCall(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                   platform::FarPointer operands, platform::FarPointer result)
    : command_(command), dialog_options_(dialog_options), result_pointer_(result), result_passed_(result != 0) {
  // Tested before the block is resolved or copied: 34 operands pass, 35 are refused.
  if (operand_count > kMaxOperands) refuse(kWrongOperandCount);
  if (operand_count > 0) {
    std::span<const std::uint8_t> bytes =
        platform::resolve_far_read(operands, std::size_t{operand_count} * platform::kHostOperandSize);
    if (bytes.data() == nullptr) refuse(kBadFarPointer);
    for (std::size_t i = 0; i < operand_count; ++i) operands_.push_back(operand_at(bytes, i));
  }
  // The return operand is read here for its type and buffer and written later with a 16-bit
  // answer, so it must resolve both ways. A result pointer of 0 means none was passed.
  if (result_passed_) {
    std::span<const std::uint8_t> bytes = platform::resolve_far_read(result, platform::kHostOperandSize);
    if (bytes.data() == nullptr || platform::resolve_far_write(result, platform::kHostOperandSize).empty()) {
      refuse(kBadFarPointer);
    }
    result_ = operand_at(bytes, 0);
  }
}

void HostCall::expect_count(std::size_t count) const {
  if (operands_.size() != count) refuse(kWrongOperandCount);
}

void HostCall::expect_dialog_options(std::uint16_t options) const {
  if (dialog_options_ != options) refuse(kWrongDialogOptions);
}

const platform::HostOperand& HostCall::operand(std::size_t index) const {
  if (index >= operands_.size()) refuse(kWrongOperandCount);
  const platform::HostOperand& found = operands_[index];
  if (found.field_id != 0) refuse(kWrongFieldId);
  if (found.flags & kDirectionBits) refuse(kWrongDirection);
  return found;
}

std::int16_t HostCall::short_arg(std::size_t index) const {
  const platform::HostOperand& found = operand(index);
  // An exact comparison, so an operand with the array flag is refused as well.
  if (found.flags != platform::kHostShort) refuse(kWrongOperandType);
  return found.short_value();
}

std::string HostCall::string_arg(std::size_t index) const {
  const platform::HostOperand& found = operand(index);
  if (found.flags != platform::kHostString) refuse(kWrongOperandType);
  return string_at(found.pointer());
}

StringArray HostCall::string_array_arg(std::size_t index) const {
  const platform::HostOperand& found = operand(index);
  if (found.flags != (platform::kHostString | platform::kArrayFlag)) refuse(kWrongOperandType);
  // The first pointer leads to two 16-bit numbers, dimensions and extent; the second leads to a
  // table of 4-byte far pointers. An extent of 3 therefore needs a table of 12 bytes.
  std::span<const std::uint8_t> shape = platform::resolve_far_read(found.pointer(), 4);
  if (shape.data() == nullptr) refuse(kBadFarPointer);
  std::int16_t dimensions = static_cast<std::int16_t>(platform::load_le16(shape.data()));
  std::int16_t extent = static_cast<std::int16_t>(platform::load_le16(shape.data() + 2));
  if (dimensions != 1 || extent <= 0) refuse(kBadValue);
  if (found.buffer_size == 0) refuse(kBufferTooSmall);
  std::size_t elements = static_cast<std::size_t>(extent);
  std::span<const std::uint8_t> table = platform::resolve_far_read(found.second_pointer(), elements * 4);
  if (table.data() == nullptr) refuse(kBadFarPointer);
  StringArray array;
  array.element_size = found.buffer_size;
  for (std::size_t i = 0; i < elements; ++i) {
    platform::FarPointer element = platform::load_le32(table.data() + 4 * i);
    // Each element must be writable over its full size, so one bad element refuses the whole array
    // before a handler gets it.
    if (platform::resolve_far_write(element, found.buffer_size).empty()) refuse(kBadFarPointer);
    array.elements.push_back(element);
  }
  return array;
}

void HostCall::expect_fields(std::initializer_list<std::uint16_t> field_ids) const {
  expect_count(field_ids.size());
  for (std::uint16_t id : field_ids) {
    auto same = [id](const platform::HostOperand& candidate) { return candidate.field_id == id; };
    // With the count equal and each of the distinct ids found once, no other id can be present.
    // For {1, 329}, two operands of id 1 have the right count but fail here.
    if (std::count_if(operands_.begin(), operands_.end(), same) != 1) refuse(kWrongFieldId);
  }
  for (const platform::HostOperand& candidate : operands_) {
    if ((candidate.flags & kDirectionBits) != platform::kHostReads) refuse(kWrongDirection);
  }
}

const platform::HostOperand& HostCall::field(std::uint16_t field_id, std::uint16_t type) const {
  auto found = std::find_if(operands_.begin(), operands_.end(), [field_id](const platform::HostOperand& candidate) {
    return candidate.field_id == field_id;
  });
  if (found == operands_.end()) refuse(kWrongFieldId);
  // Direction bits are masked out because expect_fields tests them; handlers call it first.
  if ((found->flags & ~kDirectionBits) != type) refuse(kWrongOperandType);
  return *found;
}

std::int16_t HostCall::short_field(std::uint16_t field_id) const {
  return field(field_id, platform::kHostShort).short_value();
}

std::string HostCall::string_field(std::uint16_t field_id) const {
  return string_at(field(field_id, platform::kHostString).pointer());
}

void HostCall::expect_short_result() const {
  if (!result_passed_ || result_.type() != platform::kHostShort || (result_.flags & ~platform::kHostTypeMask)) {
    refuse(kNoResultOperand);
  }
}

void HostCall::set_short_result(std::int16_t value) {
  expect_short_result();
  std::span<std::uint8_t> bytes = platform::resolve_far_write(result_pointer_, platform::kHostOperandSize);
  if (bytes.data() == nullptr) refuse(kBadFarPointer);
  // The 16-bit answer overwrites the first two bytes of the return operand itself, low byte first.
  platform::store_le16(bytes.data(), static_cast<std::uint16_t>(value));
}

void HostCall::set_string_result(const std::string& text, std::int16_t too_long) {
  if (!result_passed_ || result_.flags != platform::kHostString) refuse(kNoResultOperand);
  if (result_.buffer_size == 0) refuse(kBufferTooSmall);
  if (platform::resolve_far_write(result_.pointer(), result_.buffer_size).empty()) refuse(kBadFarPointer);
  // With a buffer of 5, four characters fit with their NUL, five fill it without one and six are
  // refused.
  if (text.size() > result_.buffer_size) refuse(too_long);
  platform::write_far_string(result_.pointer(), result_.buffer_size, text);
}

// A return operand of another type is left alone and not refused.
void HostCall::answer_passed_result() {
  if (result_passed_ && result_.flags == platform::kHostShort) set_short_result(0);
}

}  // namespace wordhost
