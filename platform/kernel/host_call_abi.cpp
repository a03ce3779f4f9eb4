/*
 * Converts host-call operands between their 14-byte form and HostOperand. The value stays as raw
 * little-endian bytes in both, and the accessors decode it on demand without looking at the flags,
 * so callers must check type() first. The setters change only the value, never the flags, buffer
 * size or field id.
 */
#include "platform/kernel/host_call_abi.h"

#include <bit>
#include <cstring>

namespace platform {

std::int16_t HostOperand::short_value() const { return static_cast<std::int16_t>(load_le16(value.data())); }
std::int32_t HostOperand::long_value() const { return static_cast<std::int32_t>(load_le32(value.data())); }

double HostOperand::double_value() const { return std::bit_cast<double>(load_le64(value.data())); }

FarPointer HostOperand::pointer() const { return load_le32(value.data()); }
FarPointer HostOperand::second_pointer() const { return load_le32(value.data() + 4); }

void HostOperand::set_short(std::int16_t v) {
  // Clears all eight bytes so nothing of a wider earlier value survives: -2 is stored as FE FF and
  // six zeros.
  value.fill(0);
  store_le16(value.data(), static_cast<std::uint16_t>(v));
}

void HostOperand::set_long(std::int32_t v) {
  value.fill(0);
  store_le32(value.data(), static_cast<std::uint32_t>(v));
}

void HostOperand::set_double(double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  // The two halves cover the whole value, so no clearing is needed; 1.0 has a low half of 0 and a
  // high half of 0x3FF00000.
  store_le32(value.data(), static_cast<std::uint32_t>(bits));
  store_le32(value.data() + 4, static_cast<std::uint32_t>(bits >> 32));
}

void HostOperand::set_pointers(FarPointer first, FarPointer second) {
  store_le32(value.data(), first);
  store_le32(value.data() + 4, second);
}

HostOperand read_host_operand(std::span<const std::uint8_t, kHostOperandSize> bytes) {
  HostOperand operand;
  std::memcpy(operand.value.data(), bytes.data(), operand.value.size());
  operand.buffer_size = load_le16(bytes.data() + 8);
  operand.flags = load_le16(bytes.data() + 10);
  operand.field_id = load_le16(bytes.data() + 12);
  return operand;
}

void write_host_operand(const HostOperand& operand, std::span<std::uint8_t, kHostOperandSize> bytes) {
  std::memcpy(bytes.data(), operand.value.data(), operand.value.size());
  store_le16(bytes.data() + 8, operand.buffer_size);
  store_le16(bytes.data() + 10, operand.flags);
  store_le16(bytes.data() + 12, operand.field_id);
}

}  // namespace platform
