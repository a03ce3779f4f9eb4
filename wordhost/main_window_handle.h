// The host's main window as add-ins reach it: the handle 33249 answers, and the procedure
// chain that a close, a close through the system menu and the end of the session pass
// before the host acts, so an add-in that subclassed the window sees them first.
#pragma once

#include <cstdint>

namespace wordhost {

enum class CloseRequest { close, system_close, end_session };

class MainWindowHandle {
 public:
  virtual ~MainWindowHandle() = default;
  virtual std::int16_t value() const = 0;
  // True when the request reached the host's own procedure, which then acts on it.
  virtual bool pass(CloseRequest request) = 0;
};

// Until the window platform adopts the main window: a handle of the host's own that no add-in
// procedure can be installed on, so every request reaches the host.
class OwnMainWindowHandle : public MainWindowHandle {
 public:
  std::int16_t value() const override { return 1; }
  bool pass(CloseRequest) override { return true; }
};

}  // namespace wordhost
