// Making and unmaking the widgets of windows, and the window state they hold.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVariant>

#include "platform/ui/drawing.h"
#include "platform/ui/driver.h"
#include "platform/ui/edit_case.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/control_signals.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/static_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui::driver {
namespace {

using detail::WindowKind;
using qt::widget_of;

// Holds the text as the bytes that were passed in. text() returns them for controls such as labels
// and buttons, so mnemonic prefixes hidden on screen are still there when the text is read back.
constexpr const char* kTextProperty = "platform_ui_text";

QWidget* make_button(const detail::WindowRecord& record, QWidget* parent, const QString& text) {
  switch (record.style & kBsTypeMask) {
    case kBsGroupBox:
      return new QGroupBox(text, parent);
    case kBsCheckBox:
    case kBsAutoCheckBox:
      return new QCheckBox(text, parent);
    case kBsOwnerDraw:
      return new qt::OwnerDrawButton(text, parent);
    default: {
      auto* button = new QPushButton(text, parent);
      // Push buttons in a QDialog are auto-default unless told otherwise, and the default mark
      // would then follow the focus; here the style alone decides it.
      button->setAutoDefault(false);
      button->setDefault((record.style & kBsTypeMask) == kBsDefPushButton);
      return button;
    }
  }
}

QWidget* make_edit(const detail::WindowRecord& record, QWidget* parent) {
  if ((record.style & kEsMultiline) != 0) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly((record.style & kEsReadOnly) != 0);
    // Horizontal scrolling means that long lines are not wrapped. The bar itself stays hidden
    // below, so a long line moves with the caret.
    edit->setLineWrapMode((record.style & kWsHScroll) != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((record.style & kWsVScroll) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFrameShape((record.style & kWsBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
    return edit;
  }
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly((record.style & kEsReadOnly) != 0);
  edit->setFrame((record.style & kWsBorder) != 0);
  // QLineEdit cuts a longer text at this length, so text() can return less than was set.
  edit->setMaxLength(30000);
  return edit;
}

QWidget* make_list(const detail::WindowRecord& record, QWidget* parent) {
  auto* list = new qt::ListBoxWidget(parent, (record.style & kLbsOwnerDrawFixed) != 0);
  // The always-on style is tested first and wins over the plain vertical scroll style.
  list->setVerticalScrollBarPolicy((record.style & kLbsDisableNoScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                   : (record.style & kWsVScroll) != 0        ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFrameShape((record.style & kWsBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
  // With sorting on, rows added later go to their sorted place, so a row's index need not follow
  // the order of insertion.
  if ((record.style & kLbsSort) != 0) list->setSortingEnabled(true);
  return list;
}

QWidget* make_scroll_bar(const detail::WindowRecord& record, QWidget* parent) {
  auto* bar = new QScrollBar((record.style & kSbsVert) != 0 ? Qt::Vertical : Qt::Horizontal, parent);
  // Starting values, in force until a range is set.
  bar->setRange(0, 100);
  bar->setPageStep(10);
  return bar;
}

// Makes the widget for the record's kind without binding it. Edits and static controls come back
// without their text, since create_widget fills them once the window map can find them. Top-level
// windows and dialogs get no Qt parent and are tied to their owner by keep_above_owner instead. A
// kind outside the switch gives nullptr.
QWidget* make_widget(Window window, const detail::WindowRecord& record, std::string_view text) {
  QWidget* parent = widget_of(record.parent);
  const QString qtext = qt::to_qstring(text);
  switch (record.kind) {
    case WindowKind::button:
      return make_button(record, parent, qtext);
    case WindowKind::edit:
      return make_edit(record, parent);
    case WindowKind::list_box:
      return make_list(record, parent);
    case WindowKind::static_text:
      return qt::make_static(window, record.style, parent);
    case WindowKind::scroll_bar:
      return make_scroll_bar(record, parent);
    case WindowKind::top_level:
    case WindowKind::dialog: {
      auto* widget = new qt::TopLevelWidget(nullptr, Qt::Window);
      widget->setWindowTitle(qtext);
      qt::keep_above_owner(widget, record.owner);
      return widget;
    }
  }
  return nullptr;
}

// An owner-drawn list asks its parent for the height of its rows once, as it is made;
// other lists take the height of their font.
void measure_rows(Window window, qt::ListBoxWidget* list) {
  // The font height also seeds the request, so a parent that leaves item_height alone gets rows as
  // high as the font.
  int height = QFontMetrics(list->font()).height();
  if ((window_style(window) & kLbsOwnerDrawFixed) != 0) {
    MeasureItemRequest request;
    request.control_type = kOdtListBox;
    request.control_id = static_cast<std::uint32_t>(control_id(window));
    // The width is read from the widget, which is why create_widget sets the geometry before
    // measuring.
    request.item_width = static_cast<std::uint32_t>(list->width());
    request.item_height = static_cast<std::uint32_t>(height);
    send_message(parent_window(window), kWmMeasureItem, request.control_id, reinterpret_cast<LParam>(&request));
    height = static_cast<int>(request.item_height);
  }
  list->rows()->row_height = height;
}

// Without the no-integral-height style a list shows whole rows only.
void fit_whole_rows(Window window, qt::ListBoxWidget* list) {
  // The height test also guards the division below against zero.
  if ((window_style(window) & kLbsNoIntegralHeight) != 0 || list->rows()->row_height <= 0) return;
  const int frame = list->height() - list->viewport()->height();
  // A list 102 high with a 100 high viewport and rows of 16 holds 6 whole rows, so it shrinks to
  // 96 plus the frame of 2, which is 98. A list lower than one row grows to show one.
  const int rows = std::max(1, list->viewport()->height() / list->rows()->row_height);
  list->resize(list->width(), rows * list->rows()->row_height + std::max(frame, 0));
}

// A negative width or height becomes 0, with the top left corner kept.
QRect qrect(Rect rect) { return QRect(rect.left, rect.top, std::max(rect.width(), 0), std::max(rect.height(), 0)); }

}  // namespace

// Makes the widget of a window already in the window table. Binding comes right after making,
// because set_text, the measuring message and later calls look the widget up by window. Text,
// geometry and state follow, then the row measuring that depends on the width, and signals come
// last. False means that no widget was made.
bool create_widget(Window window, std::string_view text, Rect rect) {
  const detail::WindowRecord* record = detail::find_window(window);
  if (record == nullptr) return false;
  // A child made with a null Qt parent would turn into a separate top-level window.
  if ((record->style & kWsChild) != 0 && widget_of(record->parent) == nullptr) return false;
  QWidget* widget = make_widget(window, *record, text);
  if (widget == nullptr) return false;
  qt::bind_widget(window, widget);
  widget->setProperty(kTextProperty, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // Edits go through set_text for its case and line-end conversion; other kinds got their caption
  // when made or get it on the next line.
  if (record->kind == WindowKind::edit) set_text(window, text);
  if (record->kind == WindowKind::static_text) qt::show_static_text(widget, record->style, text);
  widget->setGeometry(qrect(rect));
  widget->setEnabled((record->style & kWsDisabled) == 0);
  // An explicit hide keeps a child hidden when its parent is shown. Top-level widgets are left
  // alone here and stay hidden until set_visible.
  if ((record->style & kWsChild) != 0) widget->setVisible((record->style & kWsVisible) != 0);
  if (auto* list = dynamic_cast<qt::ListBoxWidget*>(widget)) {
    measure_rows(window, list);
    fit_whole_rows(window, list);
  }
  // Without tracking Qt reports mouse moves only while a button is held. In a scroll area the
  // viewport receives the mouse, so it needs the setting too.
  widget->setMouseTracking(true);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->setMouseTracking(true);
  // Connected last, so that the initial text and selection raise no notifications through these
  // connections.
  qt::connect_control_signals(window, widget);
  return true;
}

// Unbinds the window and its descendants at once, while the widgets themselves live on until the
// event loop deletes them. In between, widget_of no longer finds them.
void destroy_widget(Window window) {
  QWidget* widget = widget_of(window);
  qt::unbind_widget(window);
  if (widget == nullptr) return;
  // Deleting the parent deletes these children as well, so their windows lose their widgets now
  // rather than at some later moment.
  for (QWidget* child : widget->findChildren<QWidget*>()) qt::unbind_widget(qt::window_of_widget(child));
  widget->hide();
  // Deferred, because the call may come from inside an event or signal of this very widget.
  widget->deleteLater();
}

// Edits and top-level windows are read from the live widget, since the user may have typed since
// the last set_text. The others return the bytes kept in the property, and a window without a
// widget gives an empty string.
std::string text(Window window) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return {};
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return qt::to_cp1252(line->text());
  if (auto* multi_line = qobject_cast<QPlainTextEdit*>(widget)) {
    // Qt separates lines with a single "\n"; "a\nb" goes out as "a\r\nb".
    return qt::to_cp1252(multi_line->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  }
  if (widget->isWindow()) return qt::to_cp1252(widget->windowTitle());
  const QByteArray kept = widget->property(kTextProperty).toByteArray();
  return std::string(kept.constData(), static_cast<std::size_t>(kept.size()));
}

// Keeps the raw bytes first, then updates whatever the widget displays. Lists and scroll bars
// match no branch, so for them only the kept text changes.
void set_text(Window window, std::string_view text) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return;
  widget->setProperty(kTextProperty, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  const QString qtext = qt::to_qstring(text);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // The case style is applied to the displayed text only; the property keeps the text as given.
    line->setText(qt::to_qstring(apply_edit_case(window_style(window), text)));
  } else if (auto* multi_line = qobject_cast<QPlainTextEdit*>(widget)) {
    QString plain = qt::to_qstring(apply_edit_case(window_style(window), text));
    // The reverse of the conversion in text(), so line breaks survive a round trip.
    multi_line->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(qtext);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(qtext);
  } else if (qobject_cast<QLabel*>(widget) != nullptr) {
    qt::show_static_text(widget, window_style(window), text);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(qtext);
  }
}

void set_enabled(Window window, bool enabled) {
  if (QWidget* widget = widget_of(window)) widget->setEnabled(enabled);
}

void invalidate(Window window) {
  if (QWidget* widget = widget_of(window)) widget->update();
}

bool enabled(Window window) {
  QWidget* widget = widget_of(window);
  // isEnabled() is also false while an ancestor is disabled, so a control in a disabled dialog
  // reports false whatever its own state.
  return widget != nullptr && widget->isEnabled();
}

void set_visible(Window window, bool visible) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return;
  widget->setVisible(visible);
  // Showing a top-level window also asks for activation; showing a child leaves the active window
  // as it is.
  if (visible && widget->isWindow()) widget->activateWindow();
}

bool visible(Window window) {
  QWidget* widget = widget_of(window);
  // A child counts as visible only while its ancestors are shown too.
  return widget != nullptr && widget->isVisible();
}

// Gives screen coordinates for both cases: a top-level window with its system frame, a child by
// its own area. Right and bottom lie one past the last pixel, so left 10 and width 5 give 15.
Rect window_rect(Window window) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return {};
  const QRect frame =
      widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  return Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

Rect client_rect(Window window) {
  QWidget* widget = widget_of(window);
  // The origin is the widget's own corner, so right and bottom equal its width and height.
  return widget == nullptr ? Rect{} : Rect{0, 0, widget->width(), widget->height()};
}

void set_geometry(Window window, Rect rect) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr) return;
  if (auto* dialog = qobject_cast<QDialog*>(widget)) {
    dialog->setFixedSize(std::max(rect.width(), 0), std::max(rect.height(), 0));
    dialog->move(rect.left, rect.top);
    return;
  }
  widget->setGeometry(qrect(rect));
}

void set_topmost(Window window, bool topmost) {
  QWidget* widget = widget_of(window);
  if (widget == nullptr || !widget->isWindow()) return;
  // Changing a window flag hides the widget, so its visibility is noted first and restored
  // afterwards.
  const bool shown = widget->isVisible();
  widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (shown) widget->show();
}

Point client_to_screen(Window window, Point point) {
  QWidget* widget = widget_of(window);
  // Without a widget the point comes back unconverted.
  if (widget == nullptr) return point;
  const QPoint global = widget->mapToGlobal(QPoint(point.x, point.y));
  return Point{global.x(), global.y()};
}

Size screen_size() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  // This is the whole primary screen, including space taken by task bars or panels.
  return Size{screen->geometry().width(), screen->geometry().height()};
}

// The focus may sit on an inner part of a control, so the search climbs to the nearest bound
// widget.
Window focus() { return qt::window_of(QApplication::focusWidget()); }

void set_focus(Window window) {
  if (QWidget* widget = widget_of(window)) widget->setFocus(Qt::OtherFocusReason);
}

// Matches the active widget exactly; a top-level widget that is not bound to a window gives none.
Window active_window() { return qt::window_of_widget(QApplication::activeWindow()); }

Window child_at(Window parent, Point point) {
  QWidget* widget = widget_of(parent);
  if (widget == nullptr) return Window::none;
  // childAt returns the deepest widget, which may be a list's viewport. The climb ends at the
  // first bound widget and stops before the parent, which is never returned as its own child.
  for (QWidget* child = widget->childAt(point.x, point.y); child != nullptr && child != widget;
       child = child->parentWidget()) {
    const Window found = qt::window_of_widget(child);
    if (found != Window::none) return found;
  }
  return Window::none;
}

}  // namespace platform::ui::driver
