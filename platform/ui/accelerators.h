// Accelerator tables: keys that become commands before any window sees them. A program
// registers its tables by name at start (as it does its templates) and runs its message loop
// with one loaded: a key-down matching an entry becomes the command message (word: the
// command, value: make_long(0, 1)) sent to the loop's window, and the key goes nowhere. Modal
// dialogs run their own loops, which translate nothing, as the system's do.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

// How an entry's key is read: a virtual key code, matched against key-downs with exactly the
// modifiers named held; else a character code, matched against the characters typed (a
// system character, typed with Alt, only with kFAlt).
inline constexpr std::uint8_t kFVirtKey = 0x01;
inline constexpr std::uint8_t kFShift = 0x04;
inline constexpr std::uint8_t kFControl = 0x08;
inline constexpr std::uint8_t kFAlt = 0x10;

struct Accelerator {
  std::uint8_t flags = kFVirtKey;
  WParam key = 0;
  std::uint16_t command = 0;
};

// A loaded table; none is the null handle.
enum class AcceleratorTable : std::uint32_t { none = 0 };

// Registers a table under a name (compared without regard to case); the entries are copied.
// Registering a name again replaces its table.
void register_accelerator_table(std::string_view name, std::span<const Accelerator> entries);
// The table of that name; none when no table has it.
AcceleratorTable load_accelerators(std::string_view name);

// A key-down, system key-down, character or system character message matching an entry of
// the table sends the entry's command to `target` and answers true; anything else (another
// message, no match, a target that is no window) answers false and sends nothing.
bool translate_accelerator(Window target, AcceleratorTable table, Message message, WParam key);

// Runs the message loop as run_message_loop does, with key-downs translated through the
// table for the target first.
int run_message_loop(Window target, AcceleratorTable table);

}  // namespace platform::ui

namespace platform::ui::detail {

// The driver asks this for each key-down and character before it routes them to a window:
// true when the running loop's table took it. The modifiers are those of the key being routed.
bool loop_accelerator_takes(Message message, WParam key);
// The accelerators of the loop about to run, until the scope ends: a message loop's table
// for its window; a modal loop runs with none.
class LoopAcceleratorScope {
 public:
  LoopAcceleratorScope(Window target, AcceleratorTable table);
  ~LoopAcceleratorScope();
  LoopAcceleratorScope(const LoopAcceleratorScope&) = delete;
  LoopAcceleratorScope& operator=(const LoopAcceleratorScope&) = delete;
};

}  // namespace platform::ui::detail
