// The program's side of the window system: starting it, and its message loop.
#pragma once

#include "platform/ui/types.h"

namespace platform::ui {

// Starts the window system once per process (a no-op when a host already did, as a host
// application does before it loads add-ins) and installs the platform's message boxes as
// the kernel's message-box service.
void start_window_system();
bool window_system_started();
// Runs the message loop until quit_message_loop; returns its exit code.
int run_message_loop();
void quit_message_loop(int exit_code);
// Handles the messages and events waiting now, then returns.
void process_pending_messages();
// Asks every top-level window whether the session may end (the query-end-session message);
// false as soon as one refuses. The session manager's request comes here too.
bool query_end_session();

}  // namespace platform::ui
