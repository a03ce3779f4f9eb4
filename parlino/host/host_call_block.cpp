/*
 * Fills the parameter block of a host call and sends it. A call begins with BeginHostCall, which
 * empties the block; the Add functions then append operands in the order the host receives them,
 * and DispatchHostCall passes far pointers into the block's own bytes to the host. Builders
 * register the caller's memory without copying it, so strings, shapes and tables must stay alive
 * and in place until the dispatch returns. The dispatch then drops the registrations but leaves
 * the bytes, which is why result() can still be read afterwards.
 */
#include "parlino/host/host_call_block.h"

#include <bit>
#include <cstring>
#include <span>

#include "parlino/host/array_shape.h"

namespace parlino {
namespace {

static_assert(std::endian::native == std::endian::little,
              "element tables and shapes hold native words, which the wire format reads little-endian");

std::span<std::uint8_t, platform::kHostOperandSize> operand_bytes(HostCallBlock& block, std::size_t offset) {
  return std::span<std::uint8_t, platform::kHostOperandSize>(block.bytes.data() + offset, platform::kHostOperandSize);
}

// An operand with its type and access flags but no value yet. With direction 0, as the Arg
// builders pass it, neither the read nor the write flag is set.
HostOperand typed(std::uint16_t type, std::uint16_t field_id = 0, std::uint16_t direction = 0) {
  HostOperand operand;
  operand.flags = type;
  if (direction & kDirectionRead) operand.flags |= platform::kHostReads;
  if (direction & kDirectionWrite) operand.flags |= platform::kHostWrites;
  operand.field_id = field_id;
  return operand;
}

// The length comes from strlen, so the text must end in a NUL and anything behind an embedded NUL
// is not registered. A null string gives a null far pointer and registers nothing.
platform::FarPointer keep_string(HostCallBlock& block, const char* value) {
  if (value == nullptr) return platform::kNullFarPointer;
  return block.keep(platform::FarSegment(value, std::strlen(value) + 1));
}

platform::FarPointer keep_shape(HostCallBlock& block, const std::int16_t* shape) {
  if (shape == nullptr) return platform::kNullFarPointer;
  // Word 0 decides the size: a shape of 2 dimensions registers 3 words, 6 bytes. A count of 0 or
  // less registers the count word alone, so no extents are read.
  std::size_t words = shape[0] > 0 ? static_cast<std::size_t>(shape[0]) + 1 : 1;
  return block.keep(platform::FarSegment(shape, words * sizeof(std::int16_t)));
}

}  // namespace

HostOperand HostCallBlock::result() const {
  return platform::read_host_operand(std::span<const std::uint8_t, platform::kHostOperandSize>(
      bytes.data() + kResultOperandOffset, platform::kHostOperandSize));
}

HostOperand HostCallBlock::operand(std::size_t index) const {
  // An index from 34 up answers a default operand instead of reading past the block. An index
  // below that but not yet filled reads zeroed bytes.
  if (index >= kMaxHostOperands) return {};
  return platform::read_host_operand(std::span<const std::uint8_t, platform::kHostOperandSize>(
      bytes.data() + kFirstOperandOffset + index * platform::kHostOperandSize, platform::kHostOperandSize));
}

void HostCallBlock::append(const HostOperand& operand) {
  std::uint16_t filled = count();
  if (filled >= kMaxHostOperands) return;
  // With 2 operands filled, the third goes to 16 + 2 * 14 = 44 and the count becomes 3. The last
  // possible one, index 33, starts at 478 and ends exactly at 492.
  platform::write_host_operand(operand,
                               operand_bytes(*this, kFirstOperandOffset + filled * platform::kHostOperandSize));
  platform::store_le16(bytes.data(), static_cast<std::uint16_t>(filled + 1));
}

void HostCallBlock::set_result(const HostOperand& operand) {
  platform::write_host_operand(operand, operand_bytes(*this, kResultOperandOffset));
}

platform::FarPointer HostCallBlock::keep(platform::FarSegment segment) {
  // The pointer has to be taken before the segment is moved into the list. A segment that is not
  // valid is not stored.
  platform::FarPointer pointer = segment.at(0);
  if (segment.valid()) segments_.push_back(std::move(segment));
  return pointer;
}

void BeginHostCall(HostCallBlock& block, std::uint16_t return_type, char* string_buffer, std::uint16_t buffer_size) {
  block.bytes.fill(0);
  // Drops buffers still registered from an earlier use of the block that was filled but not
  // dispatched.
  block.end_call();
  HostOperand result = typed(return_type);
  if (return_type == platform::kHostString) {
    if (string_buffer != nullptr) {
      result.set_pointers(
          block.keep(platform::FarSegment(string_buffer, buffer_size, platform::FarAccess::read_write)));
    }
    // The size is stored even when there is no string buffer; the operand then simply gets no
    // pointers.
    result.buffer_size = buffer_size;
  }
  block.set_result(result);
}

// A positional argument is a field with id 0 and no direction, so both kinds share one path into
// the block.
void AddShortArg(HostCallBlock& block, std::int16_t value) { AddShortField(block, value, 0, 0); }
void AddLongArg(HostCallBlock& block, std::int32_t value) { AddLongField(block, value, 0, 0); }
void AddDoubleArg(HostCallBlock& block, double value) { AddDoubleField(block, value, 0, 0); }

void AddStringArg(HostCallBlock& block, const char* value) {
  HostOperand operand = typed(platform::kHostString);
  operand.set_pointers(keep_string(block, value));
  block.append(operand);
}

void AddShortField(HostCallBlock& block, std::int16_t value, std::uint16_t field_id, std::uint16_t direction) {
  HostOperand operand = typed(platform::kHostShort, field_id, direction);
  operand.set_short(value);
  block.append(operand);
}

void AddLongField(HostCallBlock& block, std::int32_t value, std::uint16_t field_id, std::uint16_t direction) {
  HostOperand operand = typed(platform::kHostLong, field_id, direction);
  operand.set_long(value);
  block.append(operand);
}

void AddDoubleField(HostCallBlock& block, double value, std::uint16_t field_id, std::uint16_t direction) {
  HostOperand operand = typed(platform::kHostDouble, field_id, direction);
  operand.set_double(value);
  block.append(operand);
}

void AddStringField(HostCallBlock& block, char* string, std::uint16_t field_id, std::uint16_t direction,
                    std::uint16_t buffer_size) {
  HostOperand operand = typed(platform::kHostString, field_id, direction);
  // The host may fill a field it writes up to buffer_size, whatever text is in it now, so the
  // whole buffer is registered. For a field it just reads, the string's own length counts, and
  // buffer_size may be 0.
  if (direction & kDirectionWrite) {
    operand.set_pointers(block.keep(platform::FarSegment(string, buffer_size, platform::FarAccess::read_write)));
  } else {
    operand.set_pointers(keep_string(block, string));
  }
  operand.buffer_size = buffer_size;
  block.append(operand);
}

void AddStringArrayArg(HostCallBlock& block, const std::int16_t* shape, const platform::FarPointer* table,
                       std::uint16_t element_size) {
  HostOperand operand = typed(platform::kHostString | platform::kArrayFlag);
  // The element count comes from the shape, so the table must hold at least that many far
  // pointers: a shape of {7} needs 7. Just the shape and the table are registered here, not the
  // buffers the table points to.
  std::size_t elements = ArrayShapeElements(shape);
  operand.set_pointers(keep_shape(block, shape),
                       block.keep(platform::FarSegment(table, elements * sizeof(platform::FarPointer))));
  operand.buffer_size = element_size;
  block.append(operand);
}

void AddDoubleArrayArg(HostCallBlock& block, const std::int16_t* shape, double* data) {
  HostOperand operand = typed(platform::kHostDouble | platform::kArrayFlag);
  std::size_t elements = ArrayShapeElements(shape);
  // Registered writable, so the host can change the caller's array in place. The data must hold as
  // many doubles as the shape describes.
  operand.set_pointers(keep_shape(block, shape), block.keep(platform::FarSegment(data, elements * sizeof(double),
                                                                                 platform::FarAccess::read_write)));
  block.append(operand);
}

std::int16_t DispatchHostCall(HostCallBlock& block, std::uint16_t command, std::uint16_t dialog_options,
                              bool pass_result) {
  // Registers the block's own bytes for the length of this function, so that the host can read the
  // operands and write the return operand straight into them.
  platform::FarSegment image(block.bytes.data(), block.bytes.size(), platform::FarAccess::read_write);
  std::int16_t answer = WDCOMMANDDISPATCH(command, dialog_options, block.count(), image.at(kFirstOperandOffset),
                                          pass_result ? image.at(kResultOperandOffset) : platform::kNullFarPointer);
  // From here on the far pointers left in the bytes name buffers that are no longer registered.
  // The block needs BeginHostCall and its operands again before another dispatch.
  block.end_call();
  return answer;
}

}  // namespace parlino
