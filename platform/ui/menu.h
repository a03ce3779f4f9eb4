// Menus: the window's system menu with the program's own items, reached by Alt+Space and
// by a right click on the window's background, whose choices arrive as system-command
// messages; and pop-up menus made at run time and tracked at a screen point, whose choice
// arrives at the owner as a command message.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui {

enum class Menu : std::uint32_t { none = 0 };

inline constexpr std::uint32_t kMfString = 0x0000;
inline constexpr std::uint32_t kMfGrayed = 0x0001;
inline constexpr std::uint32_t kMfSeparator = 0x0800;

inline constexpr std::uint32_t kTpmLeftButton = 0x0000;
inline constexpr std::uint32_t kTpmRightButton = 0x0002;

// The window's system menu (made on first use, with the system's own Move and Close).
Menu system_menu(Window window);
// Frees a window's system menu (the window is being destroyed).
void forget_system_menu(Window window);
Menu create_popup_menu();
// Texts are cp1252 with '&' before the mnemonic.
bool append_menu(Menu menu, std::uint32_t flags, unsigned id, std::string_view text);
int menu_item_count(Menu menu);
bool destroy_menu(Menu menu);
// Shows the menu at a screen point and waits for the choice, which is sent to the owner as
// a command (the system menu's as a system command). False when nothing was chosen.
bool track_popup_menu(Menu menu, std::uint32_t flags, Point screen_point, Window owner);

}  // namespace platform::ui
