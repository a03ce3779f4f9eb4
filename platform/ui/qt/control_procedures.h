// The class procedures of the built-in controls, one per kind. Each answers the messages
// its control handles and leaves the rest (nullopt) to the window defaults.
// Internal to the Qt driver.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

#include "platform/ui/qt/widgets.h"
#include "platform/ui/types.h"

namespace platform::ui::qt {

std::optional<LResult> list_box_message(Window window, ListBoxWidget* list, Message message, WParam word, LParam value);
std::optional<LResult> edit_message(Window window, QWidget* edit, Message message, WParam word, LParam value);
std::optional<LResult> button_message(Window window, QWidget* button, Message message, WParam word, LParam value);
std::optional<LResult> scroll_bar_message(Window window, QWidget* bar, Message message, WParam word, LParam value);

}  // namespace platform::ui::qt
