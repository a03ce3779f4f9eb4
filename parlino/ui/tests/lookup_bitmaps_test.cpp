// The lookup window's bitmaps as the add-in registers them: each at its size, in colours of
// the 16-colour display palette.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "parlino/resources/bitmaps/bitmaps.h"
#include "platform/ui/resources.h"

namespace parlino::ui {
namespace {

TEST(LookupBitmaps, EachHasItsSizeAndTheSixteenColoursOfTheDisplay) {
  resources::RegisterBitmaps();
  // qRgb sets alpha to 0xFF, as do pixels read from a Format_RGB32 image, so the colours below can
  // be compared as whole values.
  const std::set<QRgb> palette = {
      qRgb(0, 0, 0),          qRgb(0x80, 0, 0),    qRgb(0, 0x80, 0),    qRgb(0x80, 0x80, 0),
      qRgb(0, 0, 0x80),       qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
      qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0, 0),    qRgb(0, 0xFF, 0),    qRgb(0xFF, 0xFF, 0),
      qRgb(0, 0, 0xFF),       qRgb(0xFF, 0, 0xFF), qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF)};
  struct Sized {
    std::initializer_list<int> numbers;
    QSize size;
  };
  // Sizes are width by height, so 20 by 18 and 18 by 20 are separate groups.
  const Sized table[] = {{{128, 129, 130, 131, 133, 134, 135, 136, 137, 138, 151}, {17, 15}},
                         {{101, 104}, {13, 11}},
                         {{116, 118, 122, 125, 148, 150}, {20, 18}},
                         {{120, 121, 123, 124, 147, 149}, {18, 20}}};
  for (const Sized& sized : table) {
    for (const int number : sized.numbers) {
      // Finds only what is registered, so RegisterBitmaps has to run first.
      const auto bytes = platform::ui::find_resource(platform::ui::ResourceType::bitmap, number);
      QImage image;
      // Fatal, so that no size or pixel is read from an image that did not load.
      ASSERT_TRUE(image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) << number;
      EXPECT_EQ(image.size(), sized.size) << number;
      const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
      // Every pixel is tested, 17 * 15 = 255 of them for bitmap 128, and a failure names the
      // bitmap and the position.
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
          EXPECT_TRUE(palette.count(pixels.pixel(x, y)) == 1) << number << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace parlino::ui
