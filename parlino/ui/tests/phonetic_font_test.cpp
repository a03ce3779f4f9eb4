// Text in the phonetic font "Zudid Iduvidez" drawn through the window platform shows the
// IPA symbols at the phonetic codes: each code looks like its symbol drawn in the font the
// phonetic font was made from (hinting may move an edge by a pixel), and unlike what that
// font draws for the code's own character.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace parlino::ui {
namespace {

namespace pu = platform::ui;

constexpr int kPixels = 28;
std::string g_text;
pu::Font g_font = pu::Font::none;

pu::LResult paint_text(pu::Window window, pu::Message message, pu::WParam word, pu::LParam value) {
  if (message != pu::kWmPaint) return pu::default_window_procedure(window, message, word, value);
  pu::DeviceContext* dc = pu::begin_paint(window);
  pu::fill_rect(dc, pu::client_rect(window), pu::rgb(0xFF, 0xFF, 0xFF));
  pu::select_font(dc, g_font);
  pu::set_text_colour(dc, pu::rgb(0, 0, 0));
  pu::text_out(dc, {2, 2}, g_text);
  pu::end_paint(window, dc);
  return 0;
}

// The pixels that differ clearly between two pictures, against the ink of the first.
double difference(const QImage& a, const QImage& b) {
  int ink = 0;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int first = qGray(a.pixel(x, y));
      if (first < 128) ++ink;
      if (std::abs(first - qGray(b.pixel(x, y))) > 96) ++differing;
    }
  }
  return ink == 0 ? (differing == 0 ? 0.0 : 1.0) : static_cast<double>(differing) / ink;
}

bool is_combining(char32_t symbol) { return symbol >= 0x0300 && symbol <= 0x036F; }

QImage draw_with_qt(const QString& text, const QFont& font) {
  QImage image(48, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(2, 2 + QFontMetrics(font).ascent()), text);
  return image;
}

TEST(PhoneticFont, CodesDrawTheirIpaSymbols) {
  ASSERT_TRUE(pu::load_font_file(PARLINO_PHONETIC_FONT));
  ASSERT_TRUE(QFontDatabase::families().contains("Zudid Iduvidez"));
  g_font = pu::create_font({"Zudid Iduvidez", -kPixels, 400, pu::Pitch::variable, 0});
  ASSERT_TRUE(pu::register_window_class("PhoneticProbe", paint_text) ||
              pu::registered_class_procedure("PhoneticProbe") != nullptr);
  const pu::Window probe = pu::create_window("PhoneticProbe", "", pu::kWsPopup, {0, 0, 48, 48}, pu::Window::none, 0);
  pu::show_window(probe, true);
  QFont source(QStringLiteral("DejaVu Sans"));
  source.setPixelSize(kPixels);
  int compared = 0;
  for (const phonetic::PhoneticSymbol& symbol : phonetic::PhoneticTable()) {
    g_text = std::string(1, static_cast<char>(symbol.code));
    const QImage drawn = pu::testing::widget(probe)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = draw_with_qt(QString::fromUcs4(&symbol.ipa, 1), source);
    const char32_t own = platform::cp1252_to_unicode(symbol.code);
    const QImage own_character = draw_with_qt(QString::fromUcs4(&own, 1), source);
    EXPECT_LT(difference(expected, drawn), 0.25) << "code 0x" << std::hex << int{symbol.code};
    if (!is_combining(symbol.ipa)) {
      EXPECT_NE(drawn, draw_with_qt(QString(), source))
          << "code 0x" << std::hex << int{symbol.code} << " draws nothing";
      // Bytes cp1252 leaves undefined have no character of their own to differ from.
      const bool undefined = own >= 0x80 && own <= 0x9F;
      if (!undefined) {
        EXPECT_GT(difference(expected, own_character), 0.25) << "code 0x" << std::hex << int{symbol.code};
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 10);
  g_text = "\x81";
  pu::testing::save_shot(probe, "phonetic_code_81");
  pu::destroy_window(probe);
  pu::delete_font(g_font);
}

}  // namespace
}  // namespace parlino::ui
