/*
 * Saves a window's picture as a PNG file. The widget is grabbed through the window map, and a
 * top-level one gets a drawn border and caption, because grab() leaves out the system's frame. The
 * result is false when there is no widget or the file can't be written.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/qt/widget_map.h"
#include "platform/ui/services.h"

namespace platform::ui {
namespace {

QPixmap with_caption_bar(const QWidget& shown, const QPixmap& client) {
  // With a font height of 16 the caption is 22 high, so a 200 by 100 client gives a 202 by 124
  // picture with the client at (1, 23) and a black line around it.
  const int caption = QFontMetrics(shown.font()).height() + 6;
  QPixmap framed(client.width() + 2, client.height() + caption + 2);
  framed.fill(Qt::black);
  QPainter painter(&framed);
  painter.fillRect(1, 1, client.width(), caption, QColor(0, 0, 0x80));
  painter.setPen(Qt::white);
  painter.setFont(shown.font());
  painter.drawText(QRect(1, 1, client.width(), caption), Qt::AlignCenter, shown.windowTitle());
  painter.drawPixmap(1, caption + 1, client);
  return framed;
}

}  // namespace

bool save_window_picture(Window window, std::string_view host_path) {
  QWidget* shown = qt::widget_of(window);
  if (shown == nullptr) return false;
  const QPixmap client = shown->grab();
  const QPixmap picture = shown->isWindow() ? with_caption_bar(*shown, client) : client;
  return picture.save(QString::fromUtf8(host_path.data(), static_cast<qsizetype>(host_path.size())), "PNG");
}

}  // namespace platform::ui
