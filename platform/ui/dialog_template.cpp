/*
 * Holds registered templates under upper-cased names and converts dialog units to pixels. The
 * registry keeps bare pointers, so lookups hand back the caller's own data.
 */
#include "platform/ui/dialog_template.h"

#include <map>
#include <string>

#include "platform/kernel/cp1252.h"

namespace platform::ui {
namespace {

// The system's MulDiv: a * b / c rounded half away from zero.
int multiply_divide(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  // Division truncates towards zero, so half is added or subtracted by sign: 18 over 4 becomes 20
  // / 4 = 5, and -18 over 4 becomes -5.
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

std::map<std::string, const DialogTemplate*>& templates() {
  static std::map<std::string, const DialogTemplate*> registered;
  return registered;
}

}  // namespace

// An extent of 390 gives 390 / 26 = 15, then 16 / 2 = 8.
int average_character_width(int extent_of_52_letters) { return (extent_of_52_letters / 26 + 1) / 2; }

Rect dialog_units_to_pixels(const DialogUnits& units, BaseUnits base) {
  const int left = multiply_divide(units.x, base.width, 4);
  const int top = multiply_divide(units.y, base.height, 8);
  // The size is rounded apart from the position, so equal widths stay equal wherever they stand.
  return Rect{left, top, left + multiply_divide(units.width, base.width, 4),
              top + multiply_divide(units.height, base.height, 8)};
}

void register_dialog_template(const DialogTemplate& dialog) { templates()[ansi_upper(dialog.name)] = &dialog; }

const DialogTemplate* find_dialog_template(std::string_view name) {
  const auto found = templates().find(ansi_upper(name));
  return found == templates().end() ? nullptr : found->second;
}

}  // namespace platform::ui
