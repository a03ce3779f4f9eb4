// The handle of a window as every layer passes it on: a 16-bit number, as on the system
// the product was written for, opaque below the window platform (which defines it as its
// Window), so that the engine and the ISAM library can name an owner window for a message
// box without knowing what a window is.
#pragma once

#include <cstdint>

namespace platform {

enum class WindowHandle : std::uint16_t { none = 0 };

inline constexpr WindowHandle kNoWindow = WindowHandle::none;

// The handle as the C ABI's and the message box's untyped owner carry it, and back.
inline void* owner_pointer(WindowHandle window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
inline WindowHandle window_of_owner(const void* owner) {
  return static_cast<WindowHandle>(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(owner)));
}

}  // namespace platform
