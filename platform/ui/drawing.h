// Drawing: device contexts over the screen or over bitmaps, fonts, bitmaps from resources,
// and the requests owner-drawn controls send their parent.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

// Handles; 0 is none. They are the platform's to free with the matching call.
enum class Font : std::uint32_t { none = 0 };
enum class Bitmap : std::uint32_t { none = 0 };
class DeviceContext;  // owned by the platform

// A draw-item request, as the system lays it out: the parent receives it in the long
// parameter of kWmDrawItem while the control paints.
struct DrawItemRequest {
  std::uint32_t control_type = 0;  // kOdtButton, kOdtListBox
  std::uint32_t control_id = 0;
  std::int32_t item_index = -1;   // list rows; -1 for an empty list
  std::uint32_t item_action = 0;  // kOda* bits
  std::uint32_t item_state = 0;   // kOds* bits
  Window item_window = Window::none;
  DeviceContext* device_context = nullptr;
  Rect item_rect;
  LParam item_data = 0;
};

// A measure-item request: the parent sets item_height (list rows of fixed height).
struct MeasureItemRequest {
  std::uint32_t control_type = 0;
  std::uint32_t control_id = 0;
  std::int32_t item_index = 0;
  std::uint32_t item_width = 0;
  std::uint32_t item_height = 0;
  LParam item_data = 0;
};

// Fonts by face name, height in pixels (the character cell), weight (100 thin .. 400 normal
// .. 700 bold), pitch and character set. A face the platform lacks falls back to one of
// the same metrics class.
enum class Pitch { default_pitch = 0, fixed = 1, variable = 2 };
struct FontRequest {
  std::string_view face;
  int height = 0;
  int weight = 400;
  Pitch pitch = Pitch::default_pitch;
  int character_set = 0;  // taken as the system takes it; Qt's fonts cover every set
};
Font create_font(const FontRequest& request);
void delete_font(Font font);
// Makes the fonts of a TrueType file available to this program at once (fonts that setup
// registered reach every program through fontconfig at its start).
bool load_font_file(std::string_view host_path);
// Loads every TrueType font the Windows settings file registers ("<face> (TrueType)" = a
// scalable font resource in section "fonts"), as the system does at its start;
// start_window_system calls it once. The number of fonts loaded.
int load_registered_fonts();

// Bitmaps from the program's resources (resources.h), and their size.
Bitmap load_bitmap(int resource_id);
Size bitmap_size(Bitmap bitmap);
void delete_bitmap(Bitmap bitmap);

// System colours the product paints with.
enum class SystemColour { window, window_text, button_face, highlight, highlight_text, gray_text };
Colour system_colour(SystemColour which);
inline constexpr Colour kLightGrey = rgb(0xC0, 0xC0, 0xC0);

// Device contexts. A memory context is made compatible with another and draws into the
// bitmap selected into it.
DeviceContext* create_compatible_dc(DeviceContext* dc);
void delete_dc(DeviceContext* dc);
Bitmap select_bitmap(DeviceContext* dc, Bitmap bitmap);  // returns the previous one
Font select_font(DeviceContext* dc, Font font);          // returns the previous one
Colour set_text_colour(DeviceContext* dc, Colour colour);
Colour set_background_colour(DeviceContext* dc, Colour colour);
void fill_rect(DeviceContext* dc, const Rect& rect, Colour colour);
// A one-pixel frame inside the rectangle.
void frame_rect(DeviceContext* dc, const Rect& rect, Colour colour);
// Text (cp1252) at a point in the text colour; opaque fills `clip` with the background
// colour first; the text is clipped to `clip`.
void text_out(DeviceContext* dc, Point at, std::string_view text);
void text_out_clipped(DeviceContext* dc, Point at, const Rect& clip, std::string_view text, bool opaque);
// Copies width x height pixels from the source context's origin point into the destination.
void bit_blt(DeviceContext* destination, Rect target, DeviceContext* source, Point from);

// Painting a window outside a draw-item request: begin answers a context for its client
// area, end releases it. Both are no-ops outside the window's paint message.
DeviceContext* begin_paint(Window window);
void end_paint(Window window, DeviceContext* dc);

}  // namespace platform::ui
