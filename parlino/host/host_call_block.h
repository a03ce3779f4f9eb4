// The add-in's side of the host call interface: the parameter block of every call into the
// word processor, its builders and the call through WDCOMMANDDISPATCH.
//
// HostCallBlock image, 492 bytes, little-endian:
//   0   2        number of argument operands filled so far
//   2   14       return operand
//   16  34 x 14  argument operands in the order they were added
// Every pointer a builder stores is a far pointer (platform/kernel/far_pointer.h): the
// builder registers the buffer with its size, and the block keeps the registration until
// the call returns, so the host can neither read nor write past what was handed over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/kernel/far_pointer.h"
#include "platform/kernel/host_call_abi.h"

namespace parlino {

using platform::HostOperand;

inline constexpr std::size_t kHostCallBlockSize = 492;
inline constexpr std::size_t kMaxHostOperands = 34;
inline constexpr std::size_t kResultOperandOffset = 2;
inline constexpr std::size_t kFirstOperandOffset = 16;

// Direction bits of the field builders: bit 0 the host reads the field, bit 1 it writes it.
inline constexpr std::uint16_t kDirectionRead = 1;
inline constexpr std::uint16_t kDirectionWrite = 2;

class HostCallBlock {
 public:
  std::array<std::uint8_t, kHostCallBlockSize> bytes{};

  std::uint16_t count() const { return platform::load_le16(bytes.data()); }
  HostOperand result() const;
  HostOperand operand(std::size_t index) const;

  // Builders' plumbing: appends an operand (ignored once 34 are filled, so nothing is
  // written past the block) and keeps a buffer registered for the coming call.
  void append(const HostOperand& operand);
  void set_result(const HostOperand& operand);
  platform::FarPointer keep(platform::FarSegment segment);
  void end_call() { segments_.clear(); }

 private:
  std::vector<platform::FarSegment> segments_;
};

// Clears all 492 bytes and sets the return type; for kHostString also the buffer (registered
// writable with buffer_size bytes) and its size.
void BeginHostCall(HostCallBlock& block, std::uint16_t return_type, char* string_buffer = nullptr,
                   std::uint16_t buffer_size = 0);

void AddShortArg(HostCallBlock& block, std::int16_t value);
void AddLongArg(HostCallBlock& block, std::int32_t value);
void AddDoubleArg(HostCallBlock& block, double value);
// The string up to and with its NUL, read-only.
void AddStringArg(HostCallBlock& block, const char* value);

void AddShortField(HostCallBlock& block, std::int16_t value, std::uint16_t field_id, std::uint16_t direction);
void AddLongField(HostCallBlock& block, std::int32_t value, std::uint16_t field_id, std::uint16_t direction);
void AddDoubleField(HostCallBlock& block, double value, std::uint16_t field_id, std::uint16_t direction);
// A field the host writes (direction bit 1) registers buffer_size bytes writable, so the
// buffer must hold that many; a read-only field registers the string with its NUL.
void AddStringField(HostCallBlock& block, char* string, std::uint16_t field_id, std::uint16_t direction,
                    std::uint16_t buffer_size);

// shape: an ArrayShape (NewArrayShape); table: one far pointer per element, each naming an
// element buffer of element_size bytes that the caller keeps registered during the call.
void AddStringArrayArg(HostCallBlock& block, const std::int16_t* shape, const platform::FarPointer* table,
                       std::uint16_t element_size);
void AddDoubleArrayArg(HostCallBlock& block, const std::int16_t* shape, double* data);

// Calls the host's command with the block: dialog options, the count of operands, a far
// pointer to the first operand and, when pass_result, one to the return operand. The
// block's buffers stay registered for the call only. Answers the host's result.
std::int16_t DispatchHostCall(HostCallBlock& block, std::uint16_t command, std::uint16_t dialog_options,
                              bool pass_result);

}  // namespace parlino
