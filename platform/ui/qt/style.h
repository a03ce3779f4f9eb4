// The looks of dialogs: the plain look of the system's dialogs (white, flat), and the
// three-dimensional look (grey faces, sunken edits). Internal to the Qt driver.
#pragma once

#include <QWidget>

namespace platform::ui::qt {

// The application's style, when the platform made the application itself.
void apply_platform_style();
void apply_dialog_look(QWidget* dialog, bool three_dimensional);

}  // namespace platform::ui::qt
