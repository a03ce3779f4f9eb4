/*
 * Keeps named key tables and turns matching key messages into commands for a window. Registration
 * fills one process-wide registry; running a loop pushes its target and table on a second shared
 * list, and the driver's query looks only at the last entry there. A match is sent synchronously,
 * so the command has run by the time the key is reported taken.
 */
#include "platform/ui/accelerators.h"

#include <map>
#include <string>
#include <vector>

#include "platform/kernel/cp1252.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

struct Tables {
  std::map<std::string, AcceleratorTable> by_name;
  std::vector<std::vector<Accelerator>> entries;  // handle n is entries[n - 1]
};

Tables& tables() {
  static Tables registry;
  return registry;
}

const std::vector<Accelerator>* entries_of(AcceleratorTable table) {
  const auto index = static_cast<std::size_t>(table);
  if (index == 0 || index > tables().entries.size()) return nullptr;
  return &tables().entries[index - 1];
}

// What translates while a loop runs: the innermost loop's table, none inside a modal loop.
struct LoopAccelerators {
  Window target = Window::none;
  AcceleratorTable table = AcceleratorTable::none;
};

std::vector<LoopAccelerators>& loops() {
  static std::vector<LoopAccelerators> stack;
  return stack;
}

// Exact both ways: with Control and Shift held, an entry flagged only kFControl does not match.
bool modifiers_match(std::uint8_t flags) {
  return key_held(kVkShift) == ((flags & kFShift) != 0) && key_held(kVkControl) == ((flags & kFControl) != 0) &&
         key_held(kVkMenu) == ((flags & kFAlt) != 0);
}

bool matches(const Accelerator& entry, Message message, WParam key) {
  if (entry.key != key) return false;
  if ((entry.flags & kFVirtKey) != 0) {
    return (message == kWmKeyDown || message == kWmSysKeyDown) && modifiers_match(entry.flags);
  }
  // Character entries ignore kFShift and kFControl; kFAlt alone picks which message counts.
  return message == ((entry.flags & kFAlt) != 0 ? kWmSysChar : kWmChar);
}

}  // namespace

void register_accelerator_table(std::string_view name, std::span<const Accelerator> entries) {
  Tables& registry = tables();
  const std::string key = ansi_upper(name);
  const std::vector<Accelerator> copied(entries.begin(), entries.end());
  if (const auto found = registry.by_name.find(key); found != registry.by_name.end()) {
    // Replaced in its slot, so handles loaded earlier stay good and see the new entries.
    registry.entries[static_cast<std::size_t>(found->second) - 1] = copied;
    return;
  }
  registry.entries.push_back(copied);
  // The size after the push is the handle: the first table gets 1, leaving 0 for none.
  registry.by_name[key] = static_cast<AcceleratorTable>(registry.entries.size());
}

AcceleratorTable load_accelerators(std::string_view name) {
  const auto found = tables().by_name.find(ansi_upper(name));
  return found == tables().by_name.end() ? AcceleratorTable::none : found->second;
}

bool translate_accelerator(Window target, AcceleratorTable table, Message message, WParam key) {
  const std::vector<Accelerator>* entries = entries_of(table);
  if (entries == nullptr || !is_window(target)) return false;
  for (const Accelerator& entry : *entries) {
    if (!matches(entry, message, key)) continue;
    send_message(target, kWmCommand, entry.command, make_long(0, 1));
    // Leaves at once: the command may have registered tables, which can invalidate the entry being
    // looped over.
    return true;
  }
  return false;
}

int run_message_loop(Window target, AcceleratorTable table) {
  const detail::LoopAcceleratorScope scope(target, table);
  return run_message_loop();
}

}  // namespace platform::ui

namespace platform::ui::detail {

bool loop_accelerator_takes(Message message, WParam key) {
  if (loops().empty()) return false;
  // A copy: the command may run a loop of its own, which changes the stack.
  const LoopAccelerators current = loops().back();
  return translate_accelerator(current.target, current.table, message, key);
}

LoopAcceleratorScope::LoopAcceleratorScope(Window target, AcceleratorTable table) {
  loops().push_back({target, table});
}
// Removes whichever entry is last, so scopes have to end in the reverse order of their making.
LoopAcceleratorScope::~LoopAcceleratorScope() { loops().pop_back(); }

}  // namespace platform::ui::detail
