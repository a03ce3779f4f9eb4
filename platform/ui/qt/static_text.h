// Static controls: texts laid out as the system lays them (top-aligned, word-wrapped unless
// the style says otherwise, mnemonic prefixes hidden) and icons from the program's resources.
// Internal to the Qt driver.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string_view>

#include "platform/ui/types.h"

namespace platform::ui::qt {

QWidget* make_static(Window window, std::uint32_t style, QWidget* parent);
// Shows the window text; an icon control's text is its icon resource number ("113").
void show_static_text(QWidget* label, std::uint32_t style, std::string_view cp1252);
// The pixmap of an icon resource; null when the program registered none by that number.
QPixmap icon_pixmap(int resource_id);

}  // namespace platform::ui::qt
