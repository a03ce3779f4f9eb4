/*
 * Translates key codes in both directions between Qt and the system. Letters and digits have the
 * same number on both sides and pass straight through; other keys are found by a linear search of
 * one shared table, which the two directions read from opposite columns.
 */
#include <array>
#include <utility>

#include "platform/ui/messages.h"
#include "platform/ui/qt/input_routing.h"

namespace platform::ui::qt {
namespace {

// Order matters for the way back, where the first row with the code wins: kVkTab gives Key_Tab,
// not Key_Backtab, and kVkReturn gives Key_Return, not Key_Enter. The array size must match the
// rows, since a spare slot would be a zero pair and make code 0 look known.
constexpr std::array<std::pair<int, WParam>, 34> kNamedKeys{{
    {Qt::Key_Backspace, kVkBack}, {Qt::Key_Tab, kVkTab},     {Qt::Key_Backtab, kVkTab},     {Qt::Key_Return, kVkReturn},
    {Qt::Key_Enter, kVkReturn},   {Qt::Key_Shift, kVkShift}, {Qt::Key_Control, kVkControl}, {Qt::Key_Alt, kVkMenu},
    {Qt::Key_Escape, kVkEscape},  {Qt::Key_Space, kVkSpace}, {Qt::Key_PageUp, kVkPrior},    {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},        {Qt::Key_Home, kVkHome},   {Qt::Key_Left, kVkLeft},       {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},    {Qt::Key_Down, kVkDown},   {Qt::Key_Insert, kVkInsert},   {Qt::Key_Delete, kVkDelete},
    {Qt::Key_F1, kVkF1},          {Qt::Key_F2, kVkF1 + 1},   {Qt::Key_F3, kVkF3},           {Qt::Key_F4, kVkF4},
    {Qt::Key_F5, kVkF5},          {Qt::Key_F6, kVkF6},       {Qt::Key_F7, kVkF7},           {Qt::Key_F8, kVkF1 + 7},
    {Qt::Key_F9, kVkF1 + 8},      {Qt::Key_F10, kVkF1 + 9},  {Qt::Key_F11, kVkF1 + 10},     {Qt::Key_F12, kVkF1 + 11},
    {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},
}};

}  // namespace

WParam virtual_key_of(int qt_key) {
  // Qt numbers its letter keys by their capitals, so 'A' is 0x41 on both sides whether or not
  // Shift is down.
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) {
    return static_cast<WParam>(qt_key);
  }
  for (const auto& [key, code] : kNamedKeys) {
    if (key == qt_key) return code;
  }
  return 0;
}

int qt_key_of(WParam virtual_key) {
  if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9')) {
    return static_cast<int>(virtual_key);
  }
  for (const auto& [key, code] : kNamedKeys) {
    if (code == virtual_key) return key;
  }
  return Qt::Key_unknown;
}

}  // namespace platform::ui::qt
