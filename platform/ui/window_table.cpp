/*
 * Maps 16-bit handle numbers to window records. A running counter supplies new handles,
 * find_window resolves them, and the list functions scan the whole table and return handles in
 * sorted order.
 */
#include "platform/ui/window_table.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace platform::ui::detail {
namespace {

struct WindowTable {
  // Each record sits behind its own pointer, so a WindowRecord* survives other windows being added
  // or removed and ends only with its own release.
  std::unordered_map<std::uint16_t, std::unique_ptr<WindowRecord>> records;
  std::uint16_t last = 0;
};

WindowTable& table() {
  static WindowTable instance;
  return instance;
}

}  // namespace

Window allocate_window(WindowRecord record) {
  WindowTable& windows = table();
  // Handles go round the 16-bit range, so a freed handle is not handed out again at once:
  // a stale handle then reaches no window rather than a new one.
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    // After 65535 comes 1, so 0 is never handed out.
    windows.last = static_cast<std::uint16_t>(windows.last == 0xFFFF ? 1 : windows.last + 1);
    if (windows.records.find(windows.last) == windows.records.end()) {
      windows.records.emplace(windows.last, std::make_unique<WindowRecord>(std::move(record)));
      return window_of_word(windows.last);
    }
  }
  return Window::none;
}

void release_window(Window window) { table().records.erase(word_of(window)); }

WindowRecord* find_window(Window window) {
  if (window == Window::none) return nullptr;
  WindowTable& windows = table();
  const auto found = windows.records.find(word_of(window));
  return found == windows.records.end() ? nullptr : found->second.get();
}

}  // namespace platform::ui::detail

namespace platform::ui::detail {
namespace {

std::vector<Window> windows_where(bool (*wanted)(const WindowRecord&, Window), Window owner) {
  std::vector<Window> found;
  for (const auto& [word, record] : table().records) {
    if (wanted(*record, owner)) found.push_back(window_of_word(word));
  }
  // The map has no order of its own; sorting makes the result depend only on the handles.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

// Passing Window::none yields every window without an owner, children included.
std::vector<Window> owned_windows(Window owner) {
  return windows_where([](const WindowRecord& record, Window of) { return record.owner == of; }, owner);
}

std::vector<Window> top_level_windows() {
  return windows_where([](const WindowRecord& record, Window) { return record.parent == Window::none; }, Window::none);
}

}  // namespace platform::ui::detail
