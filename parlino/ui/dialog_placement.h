// Where the add-in's dialogs go: centred on the screen by their client size.
#pragma once

#include "platform/ui/types.h"

namespace parlino::ui {

// Left = screen width / 2 - client width / 2, top = screen height / 2 - client height / 2.
void CentreOnScreen(platform::ui::Window dialog);

}  // namespace parlino::ui
