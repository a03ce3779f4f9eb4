/*
 * Builds the QLabel behind a static control and fills it in a second step. make_static sets
 * alignment and wrapping from the type bits of the style and leaves the label empty.
 * show_static_text later puts in a text or, for the icon type, the pixmap that icon_pixmap decodes
 * from the registered resource.
 */
#include "platform/ui/qt/static_text.h"

#include <QLabel>
#include <QPixmap>
#include <charconv>

#include "platform/ui/edit_case.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/resources.h"

namespace platform::ui::qt {

QWidget* make_static(Window, std::uint32_t style, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Without this Qt guesses the format, and a text holding tags such as "<b>" would be shown as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  // Static controls let the mouse through to their dialog, as the system's do.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  const std::uint32_t type = style & kSsTypeMask;
  const Qt::Alignment horizontal = type == kSsCenter  ? Qt::AlignHCenter
                                   : type == kSsRight ? Qt::AlignRight
                                                      : Qt::AlignLeft;
  label->setAlignment(type == kSsIcon ? Qt::AlignLeft | Qt::AlignTop : horizontal | Qt::AlignTop);
  label->setWordWrap(type == kSsLeft || type == kSsCenter || type == kSsRight);
  return label;
}

QPixmap icon_pixmap(int resource_id) {
  const auto image = find_resource(ResourceType::icon, resource_id);
  QPixmap pixmap;
  if (!image.empty()) pixmap.loadFromData(image.data(), static_cast<uint>(image.size()));
  return pixmap;
}

void show_static_text(QWidget* widget, std::uint32_t style, std::string_view cp1252) {
  auto* label = qobject_cast<QLabel*>(widget);
  if (label == nullptr) return;
  if ((style & kSsTypeMask) == kSsIcon) {
    // The id stays 0 when the text does not begin with a number, since from_chars then leaves it
    // untouched.
    int id = 0;
    std::from_chars(cp1252.data(), cp1252.data() + cp1252.size(), id);
    const QPixmap pixmap = icon_pixmap(id);
    label->setPixmap(pixmap);
    // An icon that was not found clears the picture but keeps the label's size.
    if (!pixmap.isNull()) label->resize(pixmap.size());
    return;
  }
  label->setText(to_qstring((style & kSsNoPrefix) != 0 ? std::string(cp1252) : strip_mnemonic_prefixes(cp1252)));
}

}  // namespace platform::ui::qt
