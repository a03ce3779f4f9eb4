// The system's services beside windows: message boxes, the colour chooser, the clipboard,
// cursors and help.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/drawing.h"
#include "platform/ui/types.h"

namespace platform::ui {

// A message box owned by a window (kernel message-box styles and answers); the kernel's
// message-box service, which start_window_system backs with real boxes.
int message_box(Window owner, std::string_view text, std::string_view caption, std::uint32_t style);

// The colour chooser, modal over its owner, with the current colour and the 16 custom
// colours handed in. With the full part prevented, the part that defines new custom
// colours (spectrum, value fields, their buttons) is not shown: the user picks among the
// basic and the custom colours. The chosen colour on OK (the custom colours as the user
// left them), nullopt on Cancel.
struct ColourChoice {
  Colour current = 0;
  std::array<Colour, 16> custom{};
  bool full_open_prevented = false;
};
std::optional<Colour> choose_colour(Window owner, ColourChoice& choice);

// The clipboard. Text is cp1252 inside and Unicode on the clipboard, so other programs paste
// real characters. A program whose text uses codes of its own (symbols drawn by its font)
// installs a conversion for those codes; by default cp1252 maps as it is.
struct ClipboardTextConversion {
  std::function<std::u32string(std::string_view cp1252)> to_unicode;
  std::function<std::string(std::u32string_view unicode)> from_unicode;
};
void set_clipboard_text_conversion(ClipboardTextConversion conversion);
bool set_clipboard_text(std::string_view cp1252);
// nullopt when the clipboard holds no text.
std::optional<std::string> clipboard_text();
bool set_clipboard_bitmap(Bitmap bitmap);
bool clipboard_has_bitmap();

// Cursors: the system's and the program's own resources. set_cursor answers the previous
// one; inside a window's set-cursor message it sets that window's cursor, elsewhere the
// program's (a wait cursor over everything, undone by setting the previous one back).
enum class Cursor : std::uint32_t { none = 0, arrow = 1, wait = 2, ibeam = 3 };
Cursor load_cursor(int resource_id);
Cursor set_cursor(Cursor cursor);

// Help: a help file of ours opened at a topic in the platform's help viewer. An ordinary
// topic opens in the viewer window; a pop-up topic in a small window that closes on the
// next click or key. False when the file or topic cannot be shown (the user is told).
enum class HelpCommand { context, popup, quit };
bool show_help(Window owner, std::string_view help_file, HelpCommand command, int topic);

// A picture of a window as it is on screen, written as PNG to a host path; a top-level
// window gets a caption bar with its title (the platform may draw no frame). False when
// the window is gone or the file cannot be written.
bool save_window_picture(Window window, std::string_view host_path);

}  // namespace platform::ui
