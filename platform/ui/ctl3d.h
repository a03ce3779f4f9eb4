// The three-dimensional dialog look. Registering it for a program turns it on for the
// program's dialogs; subclassing a dialog gives that dialog's controls the look; a program
// that keeps the plain look simply does not register. All of them are cheap.
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

bool register_3d_look();
bool unregister_3d_look();
bool look_3d_registered();
// Gives the dialog and its controls the look when it is registered; true when it did.
bool subclass_dialog_3d(Window dialog);
// Dialogs made while this is on get the look without being subclassed one by one.
bool auto_subclass_3d(bool on);
bool auto_subclass_3d_on();

}  // namespace platform::ui
