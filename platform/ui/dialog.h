// Dialogs made from templates. A modal dialog runs its own loop with its owner disabled
// until its procedure ends it, and answers what end_dialog was given; a modeless dialog
// stays until it is destroyed. Escape and the close box send the command of id 2; Enter
// sends the default button's command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace platform::ui {

// Makes the dialog (with its controls, the initialise message sent with `parameter`) and runs
// it modally. Returns end_dialog's result, or -1 when the template is unknown or the dialog
// cannot be made.
LResult dialog_box(std::string_view template_name, Window owner, DialogProcedure procedure, LParam parameter = 0);
LResult dialog_box(const DialogTemplate& dialog, Window owner, DialogProcedure procedure, LParam parameter = 0);

// A modeless dialog, shown when its template's style has kWsVisible; none on failure.
Window create_dialog(std::string_view template_name, Window owner, DialogProcedure procedure, LParam parameter = 0);
Window create_dialog(const DialogTemplate& dialog, Window owner, DialogProcedure procedure, LParam parameter = 0);

// Ends a modal dialog with a result (its loop returns it); false for a window that is no dialog.
bool end_dialog(Window dialog, LResult result);

// The class procedure of dialogs: the dialog procedure first, then the dialog defaults
// (close sends the command of id 2, the default button id) and the window defaults.
LResult default_dialog_procedure(Window dialog, Message message, WParam word, LParam value);

Window dialog_item(Window dialog, int id);
LResult send_dialog_item_message(Window dialog, int id, Message message, WParam word = 0, LParam value = 0);
void set_dialog_item_text(Window dialog, int id, std::string_view text);
// At most limit - 1 bytes, as a buffer of `limit` bytes would receive them.
std::string dialog_item_text(Window dialog, int id, std::size_t limit);

// The base units of the dialog's font, and a rectangle in its dialog units as pixels.
BaseUnits dialog_base_units(Window dialog);
Rect map_dialog_rect(Window dialog, const DialogUnits& units);

}  // namespace platform::ui
