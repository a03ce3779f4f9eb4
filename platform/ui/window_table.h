// The records behind window handles. Internal to the platform: the API and the driver share
// it; product code reaches windows only through window.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace platform::ui::detail {

enum class WindowKind { top_level, dialog, button, edit, list_box, static_text, scroll_bar };

struct WindowRecord {
  WindowKind kind = WindowKind::top_level;
  std::string class_name;  // as registered
  int id = 0;
  std::uint32_t style = 0;
  Window parent = Window::none;
  Window owner = Window::none;
  WindowProcedure procedure = nullptr;        // current, the head of the chain
  WindowProcedure class_procedure = nullptr;  // the end of the chain
  DialogProcedure dialog_procedure = nullptr;
  LParam user_data = 0;
  std::vector<Window> children;  // creation order
  // Dialogs: the result end_dialog set, and whether it was called.
  LResult dialog_result = 0;
  bool dialog_ended = false;
  int default_button_id = 0;
  // A widget the application made itself and handed to the platform (a host's main window).
  bool adopted = false;
};

// Allocates a handle for a new record; Window::none when all 65535 are taken.
Window allocate_window(WindowRecord record);
// Removes the record (children are the caller's to remove first).
void release_window(Window window);
// The record of a handle, nullptr for none or a freed handle.
WindowRecord* find_window(Window window);
// The top-level windows a window owns, and every top-level window, in handle order.
std::vector<Window> owned_windows(Window owner);
std::vector<Window> top_level_windows();

}  // namespace platform::ui::detail
