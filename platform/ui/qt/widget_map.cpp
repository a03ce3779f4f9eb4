/*
 * Links windows and widgets in both directions: a map leads from the window's word to the widget,
 * and a dynamic property on the widget holds the same word. bind_widget writes both sides and
 * unbind_widget clears both, so they have to be changed together through these two.
 */
#include "platform/ui/qt/widget_map.h"

#include <QPointer>
#include <QVariant>
#include <unordered_map>

namespace platform::ui::qt {
namespace {

constexpr const char* kWindowProperty = "platform_ui_window";

// QPointer becomes null when Qt deletes the widget, so a leftover entry yields nullptr rather than
// a dangling pointer.
std::unordered_map<std::uint16_t, QPointer<QWidget>>& widgets() {
  static std::unordered_map<std::uint16_t, QPointer<QWidget>> map;
  return map;
}

}  // namespace

void bind_widget(Window window, QWidget* widget) {
  widgets()[word_of(window)] = widget;
  widget->setProperty(kWindowProperty, QVariant::fromValue(static_cast<unsigned>(word_of(window))));
}

void unbind_widget(Window window) {
  const auto found = widgets().find(word_of(window));
  if (found == widgets().end()) return;
  if (found->second) found->second->setProperty(kWindowProperty, QVariant());
  widgets().erase(found);
}

QWidget* widget_of(Window window) {
  const auto found = widgets().find(word_of(window));
  return found == widgets().end() ? nullptr : found->second.data();
}

Window window_of_widget(const QObject* object) {
  if (object == nullptr) return Window::none;
  const QVariant value = object->property(kWindowProperty);
  return value.isValid() ? window_of_word(static_cast<std::uint16_t>(value.toUInt())) : Window::none;
}

Window window_of(const QObject* object) {
  for (; object != nullptr; object = object->parent()) {
    const Window window = window_of_widget(object);
    if (window != Window::none) return window;
    // Tested after the lookup, so a bound top-level widget is still found, but the climb never
    // goes on into another window's widgets.
    if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) break;
  }
  return Window::none;
}

}  // namespace platform::ui::qt
