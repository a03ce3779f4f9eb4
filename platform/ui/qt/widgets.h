// The widget classes behind windows. Each hands the system's requests to the window's
// procedure chain: owner-drawn buttons and list rows send draw-item requests to their
// parent, top-level windows send paint messages, dialogs end only through end_dialog.
// Internal to the Qt driver.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>

#include "platform/ui/types.h"

namespace platform::ui::qt {

class TopLevelWidget : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A dialog: Escape and the close box reach the procedure chain as messages (the input
// filter routes them), never QDialog's own reject.
class DialogWidget : public QDialog {
 public:
  using QDialog::QDialog;
  void done(int) override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

class OwnerDrawButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// List rows of fixed height; in owner-drawn lists the parent paints each row.
class ListRowDelegate : public QStyledItemDelegate {
 public:
  ListRowDelegate(QObject* parent, bool owner_drawn) : QStyledItemDelegate(parent), owner_drawn_(owner_drawn) {}
  int row_height = 0;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool owner_drawn_;
};

class ListBoxWidget : public QListWidget {
 public:
  explicit ListBoxWidget(QWidget* parent, bool owner_drawn);
  ListRowDelegate* rows() const { return delegate_; }
  // Set while the program changes the selection, so that no notification goes out.
  bool changing = false;

 private:
  ListRowDelegate* delegate_;
};

// Keeps a top-level widget above its owner's window without making it the owner's Qt child:
// a child would be disabled with its owner, and an owner is disabled while its modal
// dialog runs.
void keep_above_owner(QWidget* window, Window owner);

// The role under which a row keeps its item data.
inline constexpr int kItemDataRole = Qt::UserRole + 1;

}  // namespace platform::ui::qt
