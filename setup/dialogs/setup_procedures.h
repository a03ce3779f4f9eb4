// setup's window and dialog procedures. Each dialog procedure hands its dialog's buttons
// to the decision logic of setup_core that the shell passed as the creation parameter.
#pragma once

#include <string_view>

#include "platform/ui/types.h"
#include "setup/core/setup_language.h"

namespace setup::dialogs {

using platform::ui::LParam;
using platform::ui::LResult;
using platform::ui::Message;
using platform::ui::Window;
using platform::ui::WParam;

inline constexpr std::string_view kMainWindowClass = "MainSetup";
inline constexpr std::string_view kMainWindowCaption = "Installationsprogramm";
inline constexpr std::string_view kHelpFile = "\\setup.hlp";

// The invisible main window: destroy ends the message loop; focus goes to no window;
// command 1004 opens help at topic 0.
LResult MAINWNDPROC(Window window, Message message, WParam word, LParam value);

// Creation parameter: WelcomeDialog*, DirectoryDialog*, CopyDialog*, DiskPrompt*.
LResult SETUP(Window dialog, Message message, WParam word, LParam value);
LResult MAININITSETUP(Window dialog, Message message, WParam word, LParam value);
LResult COPYSETUP(Window dialog, Message message, WParam word, LParam value);
LResult DISKETTENWECHSEL(Window dialog, Message message, WParam word, LParam value);

// The message and language-question dialogs. Creation parameter: MessageRequest*. Text 1005
// gets the text; help id 999 disables Help; button 1 ends with 1, button 2 with 0.
struct MessageRequest {
  std::string_view text;  // cp1252
  int help_id = 0;
};
LResult MSGHILFEBOX(Window dialog, Message message, WParam word, LParam value);

// "MSGBOX" / "MSGBOXENG" owned by `owner`, centred as a topmost window: 1 for OK, 0
// otherwise.
int ShowSetupMessage(Window owner, SetupLanguage language, std::string_view text, int help_id);

}  // namespace setup::dialogs
