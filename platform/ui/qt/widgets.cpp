/*
 * Turns Qt paint events into window messages, lending the QPainter to the receiver while the
 * message is handled. Top-level widgets send a paint message to their own window; owner-drawn
 * buttons and list rows go through send_draw_item to the parent window. A widget with no bound
 * window paints nothing here.
 */
#include "platform/ui/qt/widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/paint_session.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/window.h"

namespace platform::ui::qt {
namespace {

// QRect::right() and bottom() name the last pixel inside, while Rect's edges lie one past it: left
// 10 and width 5 give right() 14, stored as 15.
Rect rect_of(const QRect& rect) { return Rect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

void send_draw_item(Window control, QPainter& painter, std::uint32_t type, int index, std::uint32_t state,
                    const QRect& rect, LParam data) {
  // The context and the request live on this stack frame, so the receiver may use their pointers
  // only until send_message returns.
  DeviceContext dc(&painter);
  DrawItemRequest request;
  request.control_type = type;
  request.control_id = static_cast<std::uint32_t>(control_id(control));
  request.item_index = index;
  request.item_action = kOdaDrawEntire;
  request.item_state = state;
  request.item_window = control;
  request.device_context = &dc;
  request.item_rect = rect_of(rect);
  request.item_data = data;
  send_message(parent_window(control), kWmDrawItem, request.control_id, reinterpret_cast<LParam>(&request));
}

}  // namespace

void keep_above_owner(QWidget* window, Window owner) {
  QWidget* owner_widget = widget_of(owner);
  if (owner_widget == nullptr) return;
  QWidget* owner_window = owner_widget->window();
  // winId() forces the native window into being; before that windowHandle() may be null and there
  // would be nothing to link.
  window->winId();
  owner_window->winId();
  if (window->windowHandle() != nullptr) window->windowHandle()->setTransientParent(owner_window->windowHandle());
}

void TopLevelWidget::paintEvent(QPaintEvent*) {
  const Window window = window_of_widget(this);
  if (window == Window::none) return;
  QPainter painter(this);
  // The session spans the message and, declared after the painter, ends before the painter does.
  const PaintSession session(window, painter);
  send_message(window, kWmPaint);
}

// Accepting without calling the base class keeps QDialog from closing on Escape or pressing the
// default button on Enter.
void DialogWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }

// An ignored close event leaves the dialog open.
void DialogWidget::closeEvent(QCloseEvent* event) { event->ignore(); }

void OwnerDrawButton::paintEvent(QPaintEvent*) {
  const Window window = window_of_widget(this);
  if (window == Window::none) return;
  QPainter painter(this);
  std::uint32_t state = 0;
  if (isDown()) state |= kOdsSelected;
  // The button's own state: a modal dialog disabling the window leaves its buttons' faces.
  if (!isEnabledTo(parentWidget())) state |= kOdsDisabled;
  if (hasFocus()) state |= kOdsFocus;
  send_draw_item(window, painter, kOdtButton, 0, state, rect(), 0);
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!owner_drawn_) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const Window list = window_of(option.widget);
  if (list == Window::none) return;
  std::uint32_t state = 0;
  if (option.state & QStyle::State_Selected) state |= kOdsSelected;
  if (option.state & QStyle::State_HasFocus) state |= kOdsFocus;
  if (!(option.state & QStyle::State_Enabled)) state |= kOdsDisabled;
  // The view paints its other rows with this same painter, so a pen, font or clip changed by the
  // parent must not outlast the row.
  painter->save();
  send_draw_item(list, *painter, kOdtListBox, index.row(), state, option.rect,
                 static_cast<LParam>(index.data(kItemDataRole).toLongLong()));
  painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // A row_height of 0 means that no height has been set yet, and Qt's own hint stands.
  if (row_height > 0) size.setHeight(row_height);
  return size;
}

ListBoxWidget::ListBoxWidget(QWidget* parent, bool owner_drawn)
    : QListWidget(parent), delegate_(new ListRowDelegate(this, owner_drawn)) {
  // The view does not own its delegate; the delegate is freed because the list is its QObject
  // parent.
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

}  // namespace platform::ui::qt
