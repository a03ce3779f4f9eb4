// The device context behind the platform's DeviceContext handle: a painter over a widget
// during a paint, or a memory context that draws into the bitmap selected into it.
// Internal to the Qt driver.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/drawing.h"

namespace platform::ui {

class DeviceContext {
 public:
  explicit DeviceContext(QPainter* painter) : painter_(painter) {}
  DeviceContext() = default;  // a memory context

  // The painter to draw with now: the widget's, or one over the selected bitmap.
  QPainter* painter() const { return painter_; }
  bool is_memory() const { return painter_ == nullptr; }

  Colour text_colour = 0;
  Colour background_colour = rgb(0xFF, 0xFF, 0xFF);
  Font font = Font::none;
  Bitmap bitmap = Bitmap::none;

 private:
  QPainter* painter_ = nullptr;
};

}  // namespace platform::ui

namespace platform::ui::qt {

QColor to_qcolor(Colour colour);
// The pixmap of a bitmap handle, nullptr for none.
QPixmap* pixmap_of(Bitmap bitmap);
// The font of a font handle; the widget's font for none.
QFont font_of(Font font, const QFont& fallback);
// The QFont for a face, point size and weight, the face replaced when the platform lacks it.
QFont make_font(std::string_view face, int points, int weight);

}  // namespace platform::ui::qt
