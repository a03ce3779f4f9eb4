// Dialog widgets, their base units, posted messages and the modal loop.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPointer>
#include <map>

#include "platform/ui/ctl3d.h"
#include "platform/ui/driver.h"
#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/style.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui::driver {
namespace {

constexpr const char* kBaseWidthProperty = "platform_ui_base_width";
constexpr const char* kBaseHeightProperty = "platform_ui_base_height";

// The width is averaged from the advance of all 52 letters drawn as one string; the height is
// ascent plus descent, without the leading between lines.
BaseUnits base_units_of(const QFont& font) {
  const QFontMetrics metrics(font);
  const int extent = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{average_character_width(extent), metrics.ascent() + metrics.descent()};
}

// A message posted to a window, sent when the event loop comes to it.
class PostedMessage : public QEvent {
 public:
  PostedMessage(Window window, Message message, WParam word, LParam value)
      : QEvent(type()), window_(window), message_(message), word_(word), value_(value) {}
  // The type number is registered on first use and kept, so the events and the receiver that
  // compares against it agree.
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  void send() const { send_message(window_, message_, word_, value_); }

 private:
  Window window_;
  Message message_;
  WParam word_;
  LParam value_;
};

class PostedMessageReceiver : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent* event) override {
    if (event->type() != PostedMessage::type()) return QObject::event(event);
    static_cast<PostedMessage*>(event)->send();
    return true;
  }
};

// The pointers refer to loops on the stack of run_modal_loop, so an entry may exist only while
// that call is running. The key is the word form of the dialog's handle.
std::map<std::uint16_t, QEventLoop*>& modal_loops() {
  static std::map<std::uint16_t, QEventLoop*> loops;
  return loops;
}

}  // namespace

BaseUnits create_dialog_widget(Window dialog, std::string_view caption, std::string_view font_face, int font_points) {
  const detail::WindowRecord* record = detail::find_window(dialog);
  if (record == nullptr) return {};
  auto* widget = new qt::DialogWidget(nullptr);
  widget->setWindowTitle(qt::to_qstring(caption));
  qt::keep_above_owner(widget, record->owner);
  widget->setFont(qt::make_font(font_face, font_points, 400));
  widget->setMouseTracking(true);
  qt::bind_widget(dialog, widget);
  // Measured after setFont, and from the widget's own font. The units are stored on the widget, so
  // dialog_base_units returns these values even if the font changes later.
  const BaseUnits base = base_units_of(widget->font());
  widget->setProperty(kBaseWidthProperty, base.width);
  widget->setProperty(kBaseHeightProperty, base.height);
  return base;
}

void place_dialog(Window dialog, Rect screen_rect) { set_geometry(dialog, screen_rect); }

void finish_dialog_widget(Window dialog) {
  // The automatic switch is read here, so turning it on or off later doesn't alter a finished
  // dialog.
  if (QWidget* widget = qt::widget_of(dialog)) qt::apply_dialog_look(widget, auto_subclass_3d_on());
}

BaseUnits dialog_base_units(Window dialog) {
  const QWidget* widget = qt::widget_of(dialog);
  if (widget == nullptr) return {};
  return BaseUnits{widget->property(kBaseWidthProperty).toInt(), widget->property(kBaseHeightProperty).toInt()};
}

// Returns before the message is handled. The parameters are stored as plain values, so whatever a
// pointer in them refers to must live until the event loop delivers it. Qt's queue owns the event
// and deletes it after delivery.
void post(Window window, Message message, WParam word, LParam value) {
  static PostedMessageReceiver* receiver = new PostedMessageReceiver(qApp);
  QCoreApplication::postEvent(receiver, new PostedMessage(window, message, word, value));
}

void run_modal_loop(Window dialog) {
  QEventLoop loop;
  modal_loops()[word_of(dialog)] = &loop;
  const detail::WindowRecord* record = detail::find_window(dialog);
  // A dialog that has already ended must not enter the loop: a quit that comes before exec has no
  // effect, and nothing would then wake it.
  if (record != nullptr && !record->dialog_ended) loop.exec(QEventLoop::DialogExec);
  // Erased before the loop goes out of scope, so wake_modal_loop can't find a dangling pointer.
  modal_loops().erase(word_of(dialog));
}

// Does nothing for a dialog that isn't in a modal loop. quit only asks exec to return, which
// happens once control is back in that loop.
void wake_modal_loop(Window dialog) {
  const auto found = modal_loops().find(word_of(dialog));
  if (found != modal_loops().end()) found->second->quit();
}

}  // namespace platform::ui::driver
