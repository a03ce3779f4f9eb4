/*
 * Gives a dialog one of two looks by pairing a shared Qt style with a palette built for it.
 * apply_dialog_look lays both on the dialog and on the widgets inside it at that moment, so it has
 * to run after the controls are made.
 */
#include "platform/ui/qt/style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace platform::ui::qt {
namespace {

QStyle* style_named(const char* name) {
  // Both styles are made on the first call and kept, because QWidget::setStyle does not take
  // ownership and the widgets go on pointing at them.
  static QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  static QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
  return qstrcmp(name, "Fusion") == 0 ? fusion : windows;
}

QPalette three_dimensional_palette() {
  QPalette palette = style_named("Fusion")->standardPalette();
  const QColor face(0xC0, 0xC0, 0xC0);
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  return palette;
}

QPalette plain_palette() {
  QPalette palette = style_named("Windows")->standardPalette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
  return palette;
}

}  // namespace

void apply_platform_style() {
  // An unset property reads as false, so an application made elsewhere keeps its own style.
  if (qApp->property("platform_ui_own_application").toBool()) QApplication::setStyle(style_named("Windows"));
}

void apply_dialog_look(QWidget* dialog, bool three_dimensional) {
  QStyle* style = style_named(three_dimensional ? "Fusion" : "Windows");
  const QPalette palette = three_dimensional ? three_dimensional_palette() : plain_palette();
  dialog->setStyle(style);
  dialog->setPalette(palette);
  // A style set on a widget does not pass to its children, so each descendant gets it directly;
  // findChildren searches all levels.
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    child->setStyle(style);
    child->setPalette(palette);
  }
}

}  // namespace platform::ui::qt
