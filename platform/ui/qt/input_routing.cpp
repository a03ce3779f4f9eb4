/*
 * Catches Qt's input events ahead of the widgets and sends them as messages through the window
 * procedures. An application-wide filter routes each event; for keys, mouse, cursor and close a
 * Routing keeps an entry on a shared stack while its message is handled. If the chain ends in
 * default_input or default_close, that function marks the top entry, and mouse and close events
 * then go on to the widget. Keys are swallowed and handed over anew, under the delivering flag
 * that makes the filter stand aside. Modifier queries also read the top entry.
 */
#include "platform/ui/qt/input_routing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <cctype>
#include <vector>

#include "platform/kernel/cp1252.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/driver.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/control_signals.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/text_conversion.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui::qt {
namespace {

// An input event on its way through a procedure chain. When the chain's end is reached
// for it, the event goes on to the widget instead of being dropped.
struct RoutedEvent {
  Window window = Window::none;
  Message message = 0;
  // Taken from the event, so handlers see the keys held when it happened.
  Qt::KeyboardModifiers modifiers;
  bool reached_default = false;
  // A close may travel as kWmSysCommand or kWmClose, so default_close goes by this flag and not by
  // the message.
  bool close_event = false;
  // Set by consume_key_characters during the key-down, and then route_key sends no character
  // messages for that key.
  bool characters_consumed = false;
};

// A handler can set off further input before it returns, so entries nest, with the innermost last.
// The pointers refer to Routing objects on the call stack.
std::vector<RoutedEvent*>& routed() {
  static std::vector<RoutedEvent*> stack;
  return stack;
}

// Set while the driver hands a widget an event of its own making, which the filter lets pass.
bool& delivering() {
  static bool flag = false;
  return flag;
}

// Pushes its entry on construction and pops it on destruction, which keeps the stack in step with
// the calls. It can't be copied, since the stack holds the address of its member.
class Routing {
 public:
  Routing(Window window, Message message, Qt::KeyboardModifiers modifiers) : event_{window, message, modifiers} {
    routed().push_back(&event_);
  }
  ~Routing() { routed().pop_back(); }
  Routing(const Routing&) = delete;
  Routing& operator=(const Routing&) = delete;
  // True when the chain ended in the default handling, so the widget gets the event.
  void mark_close_event() { event_.close_event = true; }
  bool send(WParam word, LParam value) {
    send_message(event_.window, event_.message, word, value);
    return event_.reached_default;
  }
  bool characters_consumed() const { return event_.characters_consumed; }

 private:
  RoutedEvent event_;
};

void deliver(QWidget* widget, QEvent& event) {
  // The old value is put back rather than false, as one delivery can happen inside another.
  const bool was = delivering();
  delivering() = true;
  QCoreApplication::sendEvent(widget, &event);
  delivering() = was;
}

bool is_child_window(Window window) { return (window_style(window) & kWsChild) != 0; }

// The window an event on this object belongs to: the object's own, or for the inner parts
// of a control (a list's viewport) the control's. Parts of a host's own widgets inside an
// adopted window belong to none.
Window target_of(const QObject* object) {
  const Window own = window_of_widget(object);
  if (own != Window::none) return own;
  // Only a child window claims events of its inner parts; a top-level window would otherwise take
  // those of unrelated widgets inside it.
  const Window enclosing = window_of(object);
  return enclosing != Window::none && is_child_window(enclosing) ? enclosing : Window::none;
}

// With Ctrl held a letter becomes its control code: 'C', 0x43, & 0x1F gives 3. The 0x80 test keeps
// the argument of isalpha in range. Code points without a cp1252 byte are left out.
std::string characters_of(const QKeyEvent* event) {
  std::string characters;
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  for (const char32_t code_point : event->text().toUcs4()) {
    if (control && code_point < 0x80 && std::isalpha(static_cast<int>(code_point))) {
      characters.push_back(static_cast<char>(code_point & 0x1F));
    } else if (const auto byte = cp1252_byte_of(code_point)) {
      characters.push_back(static_cast<char>(*byte));
    }
  }
  return characters;
}

bool route_key(Window window, const QKeyEvent* event) {
  const WParam key = virtual_key_of(event->key());
  const std::string characters = characters_of(event);
  // With neither a key code nor a character there is nothing to send, so Qt handles the event
  // itself.
  if (key == 0 && characters.empty()) return false;
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  const LParam repeat = make_long(1, 0);
  if (key != 0) {
    const Message message = alt ? kWmSysKeyDown : kWmKeyDown;
    // The entry goes on the stack before the accelerators are asked, so modifier queries made
    // meanwhile answer for this event.
    Routing routing(window, message, event->modifiers());
    // Before any window sees the key, the running loop's accelerators may take it.
    if (detail::loop_accelerator_takes(message, key)) return true;
    // The result isn't needed: at the end of the chain default_input has already given the widget
    // the key.
    routing.send(key, repeat);
    if (routing.characters_consumed()) return true;
  }
  for (const char character : characters) {
    // The key-down or an earlier character may have destroyed the window.
    if (!is_window(window)) break;
    const Message message = alt ? kWmSysChar : kWmChar;
    Routing routing(window, message, event->modifiers());
    // The cast keeps characters from 0x80 up positive: 0xE9 is sent as 233 and not as a negative
    // number.
    if (detail::loop_accelerator_takes(message, static_cast<unsigned char>(character))) continue;
    routing.send(static_cast<unsigned char>(character), repeat);
  }
  // Qt's event stops here even if the default was reached, since the widget has had its
  // replacement and would otherwise act on the key twice.
  return true;
}

// Gives 0 for the middle and other buttons, which route_mouse then leaves to Qt. A right double
// click counts as another right press.
Message mouse_message(const QMouseEvent* event) {
  const bool right = event->button() == Qt::RightButton;
  if (event->button() != Qt::LeftButton && !right) return 0;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      return right ? kWmRButtonDown : kWmLButtonDown;
    case QEvent::MouseButtonRelease:
      return right ? kWmRButtonUp : kWmLButtonUp;
    case QEvent::MouseButtonDblClick:
      return right ? kWmRButtonDown : kWmLButtonDblClk;
    default:
      return 0;
  }
}

LParam client_point(Window window, const QMouseEvent* event) {
  const QWidget* widget = widget_of(window);
  // Mapped from the global position because the event may have come to an inner part, such as a
  // viewport, whose origin differs from the window's.
  const QPoint point = widget->mapFromGlobal(event->globalPosition().toPoint());
  return make_long(static_cast<std::uint32_t>(point.x()), static_cast<std::uint32_t>(point.y()));
}

bool route_mouse(Window window, const QMouseEvent* event) {
  const LParam point = client_point(window, event);
  if (event->type() == QEvent::MouseMove) {
    {
      // The cursor message goes first, in a block of its own, so its entry is off the stack before
      // the move is sent.
      Routing cursor(window, kWmSetCursor, event->modifiers());
      cursor.send(word_of(window), make_long(kHtClient, kWmMouseMove));
    }
    if (!is_window(window)) return true;
    Routing routing(window, kWmMouseMove, event->modifiers());
    // True swallows the event, so the widget sees the move only if the chain reached the default.
    return !routing.send(0, point);
  }
  const Message message = mouse_message(event);
  if (message == 0) return false;
  Routing routing(window, message, event->modifiers());
  return !routing.send(0, point);
}

}  // namespace

// True means the chain let the close through. The entry is marked before sending, as default_close
// looks for the mark during the send.
bool route_close_request(Window window, Message message, WParam word) {
  Routing routing(window, message, QGuiApplication::keyboardModifiers());
  routing.mark_close_event();
  return routing.send(word, 0);
}

namespace {

// The close box is the close system command; a close the application asks for is the
// close message. The widget closes only when the chain's end lets it.
bool route_close(Window window, QCloseEvent* event) {
  const bool spontaneous = event->spontaneous();
  if (route_close_request(window, spontaneous ? kWmSysCommand : kWmClose, spontaneous ? kScClose : 0)) return false;
  // Returning true alone would stop the event while it still counted as accepted; ignoring it
  // tells Qt that the close was refused.
  event->ignore();
  return true;
}

void route_focus(Window window, bool gained) {
  send_message(window, gained ? kWmSetFocus : kWmKillFocus);
  // The focus message can destroy the window, and the notification needs its widget and style.
  // Edits notify in any case, lists only with kLbsNotify.
  if (!is_window(window)) return;
  if (qobject_cast<QLineEdit*>(widget_of(window)) != nullptr ||
      qobject_cast<QPlainTextEdit*>(widget_of(window)) != nullptr) {
    notify_parent(window, gained ? kEnSetFocus : kEnKillFocus);
  } else if (dynamic_cast<ListBoxWidget*>(widget_of(window)) != nullptr && (window_style(window) & kLbsNotify) != 0) {
    notify_parent(window, gained ? kLbnSetFocus : kLbnKillFocus);
  }
}

void route_application_state(Qt::ApplicationState state) {
  const WParam active = state == Qt::ApplicationActive ? 1 : 0;
  for (const Window window : detail::top_level_windows()) send_message(window, kWmActivateApp, active);
}

class InputFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (delivering()) return false;
    if (event->type() == QEvent::ApplicationStateChange && object == qApp) {
      route_application_state(static_cast<QApplicationStateChangeEvent*>(event)->applicationState());
      return false;
    }
    // Input passes through Qt's window object before it reaches a widget; routing both would send
    // each message twice.
    if (!object->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        // Keys are taken only at a widget that has a window of its own, while mouse events below
        // also count when they land on a control's inner part.
        const Window window = window_of_widget(object);
        return window != Window::none && route_key(window, static_cast<QKeyEvent*>(event));
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        const Window window = target_of(object);
        return window != Window::none && route_mouse(window, static_cast<QMouseEvent*>(event));
      }
      case QEvent::Close: {
        const Window window = window_of_widget(object);
        return window != Window::none && route_close(window, static_cast<QCloseEvent*>(event));
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        const Window window = window_of_widget(object);
        if (window != Window::none) route_focus(window, event->type() == QEvent::FocusIn);
        // The messages only report the change, so the widget always gets its focus event as well.
        return false;
      }
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate: {
        const Window window = window_of_widget(object);
        if (window != Window::none && !is_child_window(window)) {
          send_message(window, kWmActivate, event->type() == QEvent::WindowActivate ? kWaActive : kWaInactive);
        }
        return false;
      }
      default:
        return false;
    }
  }
};

// Only the innermost entry counts, and window and message must both match. A different message
// sent from within a handler is thus not mistaken for the event being routed.
RoutedEvent* routed_event_for(Window window, Message message) {
  if (routed().empty()) return nullptr;
  RoutedEvent* event = routed().back();
  return event->window == window && event->message == message ? event : nullptr;
}

void deliver_key(QWidget* widget, WParam key) {
  // Made without text, so the widget acts on keys such as the arrows but inserts no character;
  // characters come by kWmChar.
  QKeyEvent press(QEvent::KeyPress, qt_key_of(key), current_modifiers());
  deliver(widget, press);
}

void deliver_mouse(QWidget* widget, Message message, LParam value) {
  // Read as signed words, since a point left of or above the window is negative: 0xFFFB is -5.
  const QPointF at(static_cast<std::int16_t>(low_word(value)), static_cast<std::int16_t>(high_word(value)));
  const bool right = message == kWmRButtonDown || message == kWmRButtonUp;
  const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
  const QEvent::Type type = message == kWmLButtonDblClk                          ? QEvent::MouseButtonDblClick
                            : message == kWmLButtonUp || message == kWmRButtonUp ? QEvent::MouseButtonRelease
                                                                                 : QEvent::MouseButtonPress;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, current_modifiers());
  deliver(widget, event);
}

}  // namespace

void install_input_routing() {
  static InputFilter* filter = nullptr;
  if (filter != nullptr) return;
  filter = new InputFilter(qApp);
  qApp->installEventFilter(filter);
}

Window cursor_window() {
  // Searched from the innermost entry outward, because other messages may be under way inside the
  // cursor message.
  for (auto at = routed().rbegin(); at != routed().rend(); ++at) {
    if ((*at)->message == kWmSetCursor) return (*at)->window;
  }
  return Window::none;
}

void set_widget_cursor(Window window, const QCursor& cursor) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return;
  widget->setCursor(cursor);
  // The viewport covers the inside of a scroll area and can have a cursor of its own, so it is set
  // as well.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->setCursor(cursor);
}

Qt::KeyboardModifiers current_modifiers() {
  return routed().empty() ? QGuiApplication::keyboardModifiers() : routed().back()->modifiers;
}

}  // namespace platform::ui::qt

namespace platform::ui::driver {

void consume_key_characters(Window window) {
  // The whole stack is searched, as the call may come from a message nested inside the key-down.
  for (qt::RoutedEvent* event : qt::routed()) {
    if (event->window == window && event->message == kWmKeyDown) event->characters_consumed = true;
  }
}

bool default_close(Window window) {
  const detail::WindowRecord* record = detail::find_window(window);
  if (record == nullptr || !record->adopted) return false;
  if (!qt::routed().empty() && qt::routed().back()->window == window && qt::routed().back()->close_event) {
    // Qt is already closing the widget and waits for the answer, so the mark is enough and a
    // second close isn't started.
    qt::routed().back()->reached_default = true;
    return true;
  }
  if (QWidget* widget = qt::widget_of(window)) {
    const bool was = qt::delivering();
    // The flag keeps the filter from turning this close into another kWmClose, which would lead
    // back here without end.
    qt::delivering() = true;
    widget->close();
    qt::delivering() = was;
  }
  return true;
}

// Answers for Shift, Ctrl and Alt alone; other keys count as not pressed.
bool key_pressed(WParam key) {
  const Qt::KeyboardModifiers modifiers = qt::current_modifiers();
  if (key == kVkShift) return modifiers.testFlag(Qt::ShiftModifier);
  if (key == kVkControl) return modifiers.testFlag(Qt::ControlModifier);
  if (key == kVkMenu) return modifiers.testFlag(Qt::AltModifier);
  return false;
}

LResult default_input(Window window, Message message, WParam word, LParam value) {
  if (auto* event = qt::routed_event_for(window, message)) {
    event->reached_default = true;
    // For mouse messages the filter now passes Qt's own event on, so making another would click
    // twice. Keys go on because route_key swallows the original, and the cursor message has no
    // event that would set the cursor.
    if (message != kWmKeyDown && message != kWmSysKeyDown && message != kWmSetCursor) return 0;
  }
  QWidget* widget = qt::widget_of(window);
  if (widget == nullptr) return 0;
  switch (message) {
    case kWmKeyDown:
    case kWmSysKeyDown:
      qt::deliver_key(widget, word);
      return 0;
    // Reached for mouse messages that don't belong to the event being routed, such as those a
    // program sends itself, so the widget gets a made event.
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmLButtonDblClk:
    case kWmRButtonDown:
    case kWmRButtonUp:
      qt::deliver_mouse(widget, message, value);
      return 0;
    case kWmSetCursor: {
      const bool edit = qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr;
      qt::set_widget_cursor(window, QCursor(edit ? Qt::IBeamCursor : Qt::ArrowCursor));
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace platform::ui::driver
