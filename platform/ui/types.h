// The window platform's basic types. Window handles are 16-bit numbers, as on the system the
// product was written for, so a handle still fits in one word of a long parameter beside a
// notification code or a position; the long parameter itself is pointer-sized, so pointers
// (draw-item requests, creation parameters) travel in it unchanged.
#pragma once

#include <cstdint>

#include "platform/kernel/window_handle.h"

namespace platform::ui {

using Window = WindowHandle;

using Message = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A window procedure, and a dialog procedure (which answers whether it handled the message).
using WindowProcedure = LResult (*)(Window window, Message message, WParam word, LParam value);
using DialogProcedure = LResult (*)(Window dialog, Message message, WParam word, LParam value);

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as the system keeps them.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour value: red in the low byte, then green, then blue.
using Colour = std::uint32_t;
constexpr Colour rgb(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned red_of(Colour colour) { return colour & 0xFFu; }
constexpr unsigned green_of(Colour colour) { return (colour >> 8) & 0xFFu; }
constexpr unsigned blue_of(Colour colour) { return (colour >> 16) & 0xFFu; }

// Packing of two 16-bit words into a long parameter, low word first.
constexpr LParam make_long(std::uint32_t low, std::uint32_t high) {
  return static_cast<LParam>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr std::uint16_t low_word(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFFu); }
constexpr std::uint16_t high_word(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFFu); }
constexpr std::uint16_t low_word(LParam value) { return low_word(static_cast<std::uintptr_t>(value)); }
constexpr std::uint16_t high_word(LParam value) { return high_word(static_cast<std::uintptr_t>(value)); }
constexpr std::uint16_t word_of(Window window) { return static_cast<std::uint16_t>(window); }
constexpr Window window_of_word(std::uint16_t word) { return static_cast<Window>(word); }

}  // namespace platform::ui
