// The handle of a window as layers below the window platform pass it on: opaque, so that
// the engine and the ISAM library can hand an owner window to a message box without
// knowing what a window is. The window platform defines platform::Window.
#pragma once

namespace platform {

struct Window;
using WindowHandle = Window*;

inline constexpr WindowHandle kNoWindow = nullptr;

}  // namespace platform
