// The word processor's call interface as both sides see it: the 14-byte operand of a host
// call, its flags, the host's one export WDCOMMANDDISPATCH and the exports a host calls in
// an add-in. Operands are read and written field by field, little-endian.
//
// HostOperand, 14 bytes:
//   0  8  value: 16-bit (0-1), 32-bit (0-3), double (0-7) or far pointer (0-3) to a string;
//         arrays: far pointer to the shape (0-3), far pointer to the element table (4-7)
//   8  2  buffer size of a string the host writes (result, field, array element)
//  10  2  flags: type (bits 0-3), kArrayFlag, kHostReads, kHostWrites; other bits 0
//  12  2  dialog-field id, 0 for a positional operand
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/kernel/byte_order.h"
#include "platform/kernel/far_pointer.h"

namespace platform {

inline constexpr std::size_t kHostOperandSize = 14;

enum HostType : std::uint16_t {
  kHostNoResult = 0,
  kHostShort = 1,
  kHostLong = 2,
  kHostDouble = 3,
  kHostString = 4,
};
inline constexpr std::uint16_t kHostTypeMask = 0x000F;
inline constexpr std::uint16_t kArrayFlag = 0x0010;
inline constexpr std::uint16_t kHostReads = 0x0020;
inline constexpr std::uint16_t kHostWrites = 0x0040;

struct HostOperand {
  std::array<std::uint8_t, 8> value{};
  std::uint16_t buffer_size = 0;
  std::uint16_t flags = 0;
  std::uint16_t field_id = 0;

  std::uint16_t type() const { return flags & kHostTypeMask; }
  std::int16_t short_value() const;
  std::int32_t long_value() const;
  double double_value() const;
  // Bytes 0-3 and 4-7 as far pointers.
  FarPointer pointer() const;
  FarPointer second_pointer() const;
  void set_short(std::int16_t v);
  void set_long(std::int32_t v);
  void set_double(double v);
  void set_pointers(FarPointer first, FarPointer second = kNullFarPointer);
};

HostOperand read_host_operand(std::span<const std::uint8_t, kHostOperandSize> bytes);
void write_host_operand(const HostOperand& operand, std::span<std::uint8_t, kHostOperandSize> bytes);

// Exports an add-in offers the host (bound by name); commands take nothing, and what they
// return is not used.
using AddinAutoOpen = std::int16_t (*)(std::int16_t addin_id);
using AddinAutoRemove = std::int16_t (*)();
using AddinExit = std::int16_t (*)(std::int16_t exit_code);
using AddinCommand = void (*)();

}  // namespace platform

extern "C" {
// The host's one export. operands: far pointer to the first of operand_count operands;
// result: far pointer to the return operand, or null when no result is wanted. Answers 0 or
// the host's error number.
std::int16_t WDCOMMANDDISPATCH(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                               platform::FarPointer operands, platform::FarPointer result);
}
