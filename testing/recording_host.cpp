/*
 * Plays the host for an add-in under test: WDCOMMANDDISPATCH passes each call to the RecordingHost
 * that registered itself in its constructor. dispatch first copies the operands, their strings and
 * the return operand, then takes the next scripted answer and writes it through the far pointers
 * into the caller's memory. This order matters, because the record must show what the add-in
 * passed and not what the host wrote over it.
 */
#include "testing/recording_host.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/kernel/host_call_abi.h"

namespace parlino::testing {
namespace {

// Points to the live host without owning it. A second host would take the first one's place, and
// the end of either would clear the pointer, hence one at a time.
RecordingHost* current_host = nullptr;

// Copies text into the buffer of buffer_size bytes at pointer: cut to the size, NUL-ended
// when shorter.
void write_string(platform::FarPointer pointer, std::uint16_t buffer_size, const std::string& text) {
  platform::write_far_string(pointer, buffer_size, std::string_view(text).substr(0, buffer_size));
}

void write_array(const platform::HostOperand& operand, const std::vector<std::string>& values) {
  // Two little-endian words are read here: the first must be 1, and the second is taken as the
  // number of elements. For any other shape nothing is written.
  std::span<const std::uint8_t> shape = platform::resolve_far_read(operand.pointer(), 4);
  if (shape.empty() || platform::load_le16(shape.data()) != 1) return;
  std::size_t extent = platform::load_le16(shape.data() + 2);
  // The table holds one 4-byte far pointer for each element, so an extent of 3 needs 12 bytes.
  std::span<const std::uint8_t> table = platform::resolve_far_read(operand.second_pointer(), extent * 4);
  if (table.empty()) return;
  // The smaller count decides: with an extent of 3 and two values the third buffer keeps its
  // content, and surplus values are dropped.
  for (std::size_t i = 0; i < std::min(extent, values.size()); ++i) {
    write_string(platform::load_le32(table.data() + 4 * i), operand.buffer_size, values[i]);
  }
}

}  // namespace

RecordingHost::RecordingHost() { current_host = this; }
RecordingHost::~RecordingHost() { current_host = nullptr; }

void RecordingHost::script(std::uint16_t command, ScriptedAnswer answer) {
  script_[command].push_back(std::move(answer));
}

std::int16_t RecordingHost::dispatch(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                                     std::uint32_t operands, std::uint32_t result) {
  RecordedHostCall call;
  call.command = command;
  call.dialog_options = dialog_options;
  call.operand_count = operand_count;
  call.result_passed = result != 0;
  call.operands_pointer = operands;
  call.result_pointer = result;
  // If the pointer does not resolve, the span is empty and no operand is decoded, while
  // call.operand_count still holds the number passed.
  std::span<const std::uint8_t> bytes =
      platform::resolve_far_read(operands, operand_count * platform::kHostOperandSize);
  call.operands.assign(bytes.begin(), bytes.end());
  std::vector<platform::HostOperand> decoded;
  for (std::size_t i = 0; i * platform::kHostOperandSize < call.operands.size(); ++i) {
    decoded.push_back(platform::read_host_operand(std::span<const std::uint8_t, platform::kHostOperandSize>(
        call.operands.data() + i * platform::kHostOperandSize, platform::kHostOperandSize)));
    const platform::HostOperand& operand = decoded.back();
    bool plain_string = operand.type() == platform::kHostString && !(operand.flags & platform::kArrayFlag);
    // An operand that is not a plain string gets an empty optional, which keeps strings[i] in step
    // with operand i.
    call.strings.push_back(plain_string ? platform::read_far_string(operand.pointer()) : std::nullopt);
  }
  std::span<std::uint8_t> result_bytes = platform::resolve_far_write(result, platform::kHostOperandSize);
  call.result_operand.assign(result_bytes.begin(), result_bytes.end());

  ScriptedAnswer answer;
  // Each queued answer serves one call. Without one the default answer stands, which returns 0 and
  // changes nothing in the caller's memory.
  if (auto queued = script_.find(command); queued != script_.end() && !queued->second.empty()) {
    answer = std::move(queued->second.front());
    queued->second.pop_front();
  }
  if (!result_bytes.empty()) {
    auto out = std::span<std::uint8_t, platform::kHostOperandSize>(result_bytes.data(), platform::kHostOperandSize);
    platform::HostOperand returned = platform::read_host_operand(out);
    // Only a short changes the return operand itself and needs writing back; a string goes into
    // the buffer the operand points to.
    if (answer.short_value) {
      returned.set_short(*answer.short_value);
      platform::write_host_operand(returned, out);
    }
    if (answer.string_value) write_string(returned.pointer(), returned.buffer_size, *answer.string_value);
  }
  // Only the first string array is filled. With no array values the call copies nothing, so it
  // needs no check of its own.
  for (const platform::HostOperand& operand : decoded) {
    if (operand.type() == platform::kHostString && (operand.flags & platform::kArrayFlag)) {
      write_array(operand, answer.array_values);
      break;
    }
  }
  call.answer = answer.result;
  calls_.push_back(std::move(call));
  return answer.result;
}

}  // namespace parlino::testing

extern "C" std::int16_t WDCOMMANDDISPATCH(std::uint16_t command, std::uint16_t dialog_options,
                                          std::uint16_t operand_count, platform::FarPointer operands,
                                          platform::FarPointer result) {
  // A call made while no host exists returns -1 and is not recorded.
  if (parlino::testing::current_host == nullptr) return -1;
  return parlino::testing::current_host->dispatch(command, dialog_options, operand_count, operands, result);
}
