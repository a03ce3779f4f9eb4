// Fonts, bitmaps and device contexts over QPainter.
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPalette>
#include <map>

#include "platform/ui/drawing.h"
#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/paint_session.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/resources.h"

namespace platform::ui {
namespace {

// Maps number handles to values. Counting starts at 1, so 0 never names an entry, and a deleted
// handle isn't given out again by the next add. Map nodes stay put, so a pointer from find holds
// until its own entry is erased, even while others are added.
template <typename Value>
struct HandleTable {
  std::map<std::uint32_t, Value> values;
  std::uint32_t last = 0;
  std::uint32_t add(Value value) {
    values.emplace(++last, std::move(value));
    return last;
  }
  Value* find(std::uint32_t handle) {
    const auto found = values.find(handle);
    return found == values.end() ? nullptr : &found->second;
  }
};

HandleTable<QFont>& fonts() {
  static HandleTable<QFont> table;
  return table;
}

HandleTable<QPixmap>& bitmaps() {
  static HandleTable<QPixmap> table;
  return table;
}

// The face to draw with: the named one when the platform has it, else one of the same kind.
QString available_face(std::string_view face, Pitch pitch) {
  // Names compare without regard to case. A missing face becomes the system's fixed font when a
  // fixed pitch is asked for or the name contains Courier, so columns still line up.
  const QString wanted = qt::to_qstring(face);
  if (QFontDatabase::families().contains(wanted, Qt::CaseInsensitive)) return wanted;
  if (pitch == Pitch::fixed || wanted.contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }
  return QStringLiteral("DejaVu Sans");
}

// Weights fall into bands: 650 gives DemiBold, 300 Light. Zero and 400 to 499 both give Normal.
QFont::Weight qt_weight(int weight) {
  if (weight >= 700) return QFont::Bold;
  if (weight >= 600) return QFont::DemiBold;
  if (weight >= 500) return QFont::Medium;
  if (weight > 0 && weight < 400) return QFont::Light;
  return QFont::Normal;
}

// A painter over the context's target for one drawing call.
class ContextPainter {
 public:
  // A context over a widget lends its running painter; a memory context gets one opened on its
  // selected pixmap for this call alone. With neither, the object tests false and the caller must
  // draw nothing.
  explicit ContextPainter(DeviceContext* dc) : dc_(dc) {
    if (dc->painter() != nullptr) {
      painter_ = dc->painter();
    } else if (QPixmap* pixmap = qt::pixmap_of(dc->bitmap)) {
      own_.begin(pixmap);
      painter_ = &own_;
    }
    // Saved here and restored in the destructor, so the font, pen and clip of one call don't leak
    // into the next on a shared painter. The restore runs before own_ is destroyed and ends its
    // painting.
    if (painter_ != nullptr) painter_->save();
  }
  ~ContextPainter() {
    if (painter_ != nullptr) painter_->restore();
  }
  ContextPainter(const ContextPainter&) = delete;
  ContextPainter& operator=(const ContextPainter&) = delete;
  QPainter* operator->() const { return painter_; }
  explicit operator bool() const { return painter_ != nullptr; }

 private:
  DeviceContext* dc_;
  QPainter own_;
  QPainter* painter_ = nullptr;
};

QRect qrect(const Rect& rect) { return QRect(rect.left, rect.top, rect.width(), rect.height()); }

}  // namespace

namespace qt {

QColor to_qcolor(Colour colour) {
  return QColor(static_cast<int>(red_of(colour)), static_cast<int>(green_of(colour)),
                static_cast<int>(blue_of(colour)));
}

// The pointer leads into the table and is good until delete_bitmap erases the entry.
QPixmap* pixmap_of(Bitmap bitmap) { return bitmaps().find(static_cast<std::uint32_t>(bitmap)); }

QFont font_of(Font font, const QFont& fallback) {
  const QFont* found = fonts().find(static_cast<std::uint32_t>(font));
  return found != nullptr ? *found : fallback;
}

// Sized in points, unlike create_font, which works in pixels.
QFont make_font(std::string_view face, int points, int weight) {
  QFont font(available_face(face, Pitch::default_pitch));
  font.setPointSize(points);
  font.setWeight(qt_weight(weight));
  return font;
}

}  // namespace qt

Font create_font(const FontRequest& request) {
  QFont font(available_face(request.face, request.pitch));
  font.setWeight(qt_weight(request.weight));
  font.setStyleHint(request.pitch == Pitch::fixed ? QFont::TypeWriter : QFont::AnyStyle);
  font.setFixedPitch(request.pitch == Pitch::fixed);
  const int height = std::abs(request.height);
  if (height > 0) {
    font.setPixelSize(height);
    // A positive height is the character cell; a negative one the character height alone.
    if (request.height > 0) {
      // The pixel size is scaled down by the measured ratio. For a height of 16 whose cell
      // measures 19, 16 * 16 / 19 gives 13 pixels; the floor of 1 keeps the size valid for tiny
      // heights.
      const QFontMetrics metrics(font);
      const int cell = metrics.ascent() + metrics.descent();
      if (cell > height) font.setPixelSize(std::max(1, height * height / cell));
    }
  }
  return static_cast<Font>(fonts().add(font));
}

// A context that still has this handle selected draws with its painter's font from then on.
void delete_font(Font font) { fonts().values.erase(static_cast<std::uint32_t>(font)); }

// Qt answers with a negative id when the file can't be loaded.
bool load_font_file(std::string_view host_path) {
  return QFontDatabase::addApplicationFont(
             QString::fromUtf8(host_path.data(), static_cast<qsizetype>(host_path.size()))) >= 0;
}

Bitmap load_bitmap(int resource_id) {
  const auto image = find_resource(ResourceType::bitmap, resource_id);
  if (image.empty()) return Bitmap::none;
  QPixmap pixmap;
  if (!pixmap.loadFromData(image.data(), static_cast<uint>(image.size()))) return Bitmap::none;
  return static_cast<Bitmap>(bitmaps().add(pixmap));
}

Size bitmap_size(Bitmap bitmap) {
  const QPixmap* pixmap = qt::pixmap_of(bitmap);
  return pixmap == nullptr ? Size{} : Size{pixmap->width(), pixmap->height()};
}

void delete_bitmap(Bitmap bitmap) { bitmaps().values.erase(static_cast<std::uint32_t>(bitmap)); }

Colour system_colour(SystemColour which) {
  // Only the two highlight colours follow the desktop's palette; the others are fixed.
  const QPalette palette = QApplication::palette();
  auto colour_of = [](const QColor& colour) {
    return rgb(static_cast<unsigned>(colour.red()), static_cast<unsigned>(colour.green()),
               static_cast<unsigned>(colour.blue()));
  };
  switch (which) {
    case SystemColour::window:
      return rgb(0xFF, 0xFF, 0xFF);
    case SystemColour::window_text:
      return rgb(0, 0, 0);
    case SystemColour::button_face:
      return kLightGrey;
    case SystemColour::highlight:
      return colour_of(palette.color(QPalette::Highlight));
    case SystemColour::highlight_text:
      return colour_of(palette.color(QPalette::HighlightedText));
    case SystemColour::gray_text:
      return rgb(0x80, 0x80, 0x80);
  }
  return 0;
}

// The argument isn't used. The new context has no bitmap, so drawing into it does nothing until
// select_bitmap, and the caller keeps it until delete_dc.
DeviceContext* create_compatible_dc(DeviceContext*) { return new DeviceContext(); }

// Frees only memory contexts, the kind create_compatible_dc allocates; one over a widget's painter
// is left alone.
void delete_dc(DeviceContext* dc) {
  if (dc != nullptr && dc->is_memory()) delete dc;
}

// The context stores just the handle, so deleting the context leaves the bitmap in place. The
// previous handle is returned so the caller can put it back.
Bitmap select_bitmap(DeviceContext* dc, Bitmap bitmap) {
  if (dc == nullptr) return Bitmap::none;
  const Bitmap previous = dc->bitmap;
  dc->bitmap = bitmap;
  return previous;
}

Font select_font(DeviceContext* dc, Font font) {
  if (dc == nullptr) return Font::none;
  const Font previous = dc->font;
  dc->font = font;
  return previous;
}

Colour set_text_colour(DeviceContext* dc, Colour colour) {
  if (dc == nullptr) return 0;
  const Colour previous = dc->text_colour;
  dc->text_colour = colour;
  return previous;
}

Colour set_background_colour(DeviceContext* dc, Colour colour) {
  if (dc == nullptr) return 0;
  const Colour previous = dc->background_colour;
  dc->background_colour = colour;
  return previous;
}

void fill_rect(DeviceContext* dc, const Rect& rect, Colour colour) {
  if (dc == nullptr) return;
  ContextPainter painter(dc);
  if (painter) painter->fillRect(qrect(rect), qt::to_qcolor(colour));
}

void frame_rect(DeviceContext* dc, const Rect& rect, Colour colour) {
  // An empty rectangle must stop here: with left and right both 5, the side fills below would
  // still paint columns 5 and 4.
  if (dc == nullptr || rect.width() <= 0 || rect.height() <= 0) return;
  ContextPainter painter(dc);
  if (!painter) return;
  const QColor qcolour = qt::to_qcolor(colour);
  painter->fillRect(QRect(rect.left, rect.top, rect.width(), 1), qcolour);
  // Right and bottom lie just outside the rectangle, so the last row and column are one less.
  painter->fillRect(QRect(rect.left, rect.bottom - 1, rect.width(), 1), qcolour);
  painter->fillRect(QRect(rect.left, rect.top, 1, rect.height()), qcolour);
  painter->fillRect(QRect(rect.right - 1, rect.top, 1, rect.height()), qcolour);
}

void text_out_clipped(DeviceContext* dc, Point at, const Rect& clip, std::string_view text, bool opaque) {
  if (dc == nullptr) return;
  ContextPainter painter(dc);
  if (!painter) return;
  const QFont font = qt::font_of(dc->font, painter->font());
  painter->setFont(font);
  // Set before the opaque fill and the text, so both stay inside the clip; the destructor of
  // painter lifts it.
  painter->setClipRect(qrect(clip));
  if (opaque) painter->fillRect(qrect(clip), qt::to_qcolor(dc->background_colour));
  painter->setPen(qt::to_qcolor(dc->text_colour));
  const QFontMetrics metrics(font);
  // The caller gives the top of the text, while Qt draws from the baseline: y 10 with an ascent of
  // 12 draws at 22.
  painter->drawText(QPoint(at.x, at.y + metrics.ascent()), qt::to_qstring(text));
}

void text_out(DeviceContext* dc, Point at, std::string_view text) {
  if (dc == nullptr) return;
  // The clip leaves the text free to the right and downward but still starts at the point itself.
  text_out_clipped(dc, at, Rect{at.x, at.y, 32767, 32767}, text, false);
}

void bit_blt(DeviceContext* destination, Rect target, DeviceContext* source, Point from) {
  if (destination == nullptr || source == nullptr) return;
  const QPixmap* pixmap = qt::pixmap_of(source->bitmap);
  if (pixmap == nullptr) return;
  // The copy shares its pixels until one side is painted on, so a bitmap can be drawn onto itself
  // without reading what was just written.
  const QPixmap copy = *pixmap;
  ContextPainter painter(destination);
  if (painter)
    painter->drawPixmap(QPoint(target.left, target.top), copy, QRect(from.x, from.y, target.width(), target.height()));
}

// The paint session supplies the context and the caller doesn't own it, which is why end_paint has
// nothing to release.
DeviceContext* begin_paint(Window window) { return qt::PaintSession::context_of(window); }

void end_paint(Window, DeviceContext*) {}

}  // namespace platform::ui
