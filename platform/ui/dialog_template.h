// Dialog templates as data, kept beside the code that uses them: the dialog's size and
// position in dialog units, its style, caption and font, and its controls. Texts are written
// in UTF-8 (they are source text) and become cp1252 window texts when a dialog is made.
// An icon control's text names its icon resource by number ("113").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

// Position and size in dialog units: x and width in quarters of the font's average
// character width, y and height in eighths of its height.
struct DialogUnits {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlTemplate {
  int id = 0;
  std::string_view class_name;
  std::string_view text;
  std::uint32_t style = 0;  // kWsChild is implied
  DialogUnits place;
};

struct DialogTemplate {
  std::string_view name;
  std::uint32_t style = 0;
  DialogUnits place;
  std::string_view caption;
  int font_points = 8;
  std::string_view font_face;
  std::span<const ControlTemplate> controls;
};

// The dialog base units of a font: its average character width and its height in pixels.
struct BaseUnits {
  int width = 0;
  int height = 0;
};

// The system's average width: the extent of the 52 letters "A".."Z", "a".."z" halved and
// rounded over 26.
int average_character_width(int extent_of_52_letters);

// Dialog units to pixels, rounded as the system's multiply-and-divide rounds.
Rect dialog_units_to_pixels(const DialogUnits& units, BaseUnits base);

// Templates by name (compared without regard to case). A program registers its templates
// once; registering a name again replaces the template. The template's data must outlive
// its registration.
void register_dialog_template(const DialogTemplate& dialog);
const DialogTemplate* find_dialog_template(std::string_view name);

}  // namespace platform::ui
