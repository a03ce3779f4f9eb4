#include "platform/kernel/host_call_abi.h"

#include <bit>
#include <cstring>

namespace platform {

std::uint16_t read_le16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t read_le32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
         (std::uint32_t{bytes[3]} << 24);
}

void write_le16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void write_le32(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int16_t HostOperand::short_value() const { return static_cast<std::int16_t>(read_le16(value.data())); }
std::int32_t HostOperand::long_value() const { return static_cast<std::int32_t>(read_le32(value.data())); }

double HostOperand::double_value() const {
  std::uint64_t bits = std::uint64_t{read_le32(value.data())} | (std::uint64_t{read_le32(value.data() + 4)} << 32);
  return std::bit_cast<double>(bits);
}

FarPointer HostOperand::pointer() const { return read_le32(value.data()); }
FarPointer HostOperand::second_pointer() const { return read_le32(value.data() + 4); }

void HostOperand::set_short(std::int16_t v) {
  value.fill(0);
  write_le16(value.data(), static_cast<std::uint16_t>(v));
}

void HostOperand::set_long(std::int32_t v) {
  value.fill(0);
  write_le32(value.data(), static_cast<std::uint32_t>(v));
}

void HostOperand::set_double(double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  write_le32(value.data(), static_cast<std::uint32_t>(bits));
  write_le32(value.data() + 4, static_cast<std::uint32_t>(bits >> 32));
}

void HostOperand::set_pointers(FarPointer first, FarPointer second) {
  write_le32(value.data(), first);
  write_le32(value.data() + 4, second);
}

HostOperand read_host_operand(std::span<const std::uint8_t, kHostOperandSize> bytes) {
  HostOperand operand;
  std::memcpy(operand.value.data(), bytes.data(), operand.value.size());
  operand.buffer_size = read_le16(bytes.data() + 8);
  operand.flags = read_le16(bytes.data() + 10);
  operand.field_id = read_le16(bytes.data() + 12);
  return operand;
}

void write_host_operand(const HostOperand& operand, std::span<std::uint8_t, kHostOperandSize> bytes) {
  std::memcpy(bytes.data(), operand.value.data(), operand.value.size());
  write_le16(bytes.data() + 8, operand.buffer_size);
  write_le16(bytes.data() + 10, operand.flags);
  write_le16(bytes.data() + 12, operand.field_id);
}

}  // namespace platform
