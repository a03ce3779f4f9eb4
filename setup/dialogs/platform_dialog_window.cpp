/*
 * Passes what setup's dialog logic asks of a dialog on to the platform, for one dialog handle,
 * while the wait cursor lives in file variables that outlast the wrapper, because the dialog
 * procedures build a new PlatformDialogWindow for a single message.
 */
#include "setup/dialogs/platform_dialog_window.h"

#include "platform/ui/dialog.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace setup::dialogs {
namespace {

namespace ui = platform::ui;

// The cursor a wait cursor replaced; the program has one cursor, so one of these.
ui::Cursor g_cursor_before_wait = ui::Cursor::none;
bool g_waiting = false;

}  // namespace

void PlatformDialogWindow::set_item_text(int control, std::string_view text) {
  ui::set_dialog_item_text(dialog_, control, text);
}

std::string PlatformDialogWindow::item_text(int control, std::size_t limit) {
  return ui::dialog_item_text(dialog_, control, limit);
}

void PlatformDialogWindow::hide() { ui::show_window(dialog_, false); }

void PlatformDialogWindow::show() { ui::show_window(dialog_, true); }

void PlatformDialogWindow::set_wait_cursor(bool waiting) {
  // A second true would otherwise save the wait cursor itself as the one to go back to.
  if (waiting == g_waiting) return;
  g_waiting = waiting;
  if (waiting) {
    g_cursor_before_wait = ui::set_cursor(ui::Cursor::wait);
  } else {
    ui::set_cursor(g_cursor_before_wait == ui::Cursor::none ? ui::Cursor::arrow : g_cursor_before_wait);
  }
}

}  // namespace setup::dialogs
