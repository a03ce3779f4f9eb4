/*
 * Shows the kernel's message box requests with QMessageBox and answers with the system's button
 * id. The style supplies the icon, the buttons and the default one, and the owner in the request
 * is turned back into a widget to be the box's parent. On the calling side, message_box wraps its
 * window as an owner pointer and passes the request to the kernel.
 */
#include "platform/ui/qt/message_box_backend.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace platform::ui::qt {
namespace {

// The ampersand marks the letter that works with Alt. An id not listed gets an empty label.
QString button_text(platform::ButtonId id) {
  switch (id) {
    case platform::kIdOk:
      return QStringLiteral("OK");
    case platform::kIdCancel:
      return QStringLiteral("Cancel");
    case platform::kIdAbort:
      return QStringLiteral("&Abort");
    case platform::kIdRetry:
      return QStringLiteral("&Retry");
    case platform::kIdIgnore:
      return QStringLiteral("&Ignore");
    case platform::kIdYes:
      return QStringLiteral("&Yes");
    case platform::kIdNo:
      return QStringLiteral("&No");
    default:
      return QString();
  }
}

// The mask drops the button and default bits, which would otherwise keep the cases from matching.
QMessageBox::Icon icon_of(std::uint32_t style) {
  switch (style & platform::kMbIconMask) {
    case platform::kMbIconStop:
      return QMessageBox::Critical;
    case platform::kMbIconQuestion:
      return QMessageBox::Question;
    case platform::kMbIconExclamation:
      return QMessageBox::Warning;
    case platform::kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

class QtMessageBox final : public platform::MessageBoxBackend {
 public:
  int show(const platform::MessageBoxRequest& request) override {
    QWidget* owner = widget_of(platform::window_of_owner(request.owner));
    QMessageBox box(icon_of(request.style), to_qstring(request.caption), to_qstring(request.text),
                    QMessageBox::NoButton, owner);
    const auto buttons = platform::message_box_buttons(request.style);
    const platform::ButtonId default_id = platform::message_box_default_button(request.style);
    std::vector<std::pair<QAbstractButton*, platform::ButtonId>> made;
    for (const platform::ButtonId id : buttons) {
      // One role for all the buttons keeps Qt from rearranging them by role.
      QPushButton* button = box.addButton(button_text(id), QMessageBox::ActionRole);
      made.emplace_back(button, id);
      if (id == default_id) box.setDefaultButton(button);
      // Qt cannot work out the Escape button from action roles, so it is named here: Cancel, or
      // the sole button of a box with one. A Yes/No box gets none.
      if (id == platform::kIdCancel || (buttons.size() == 1)) box.setEscapeButton(button);
    }
    box.exec();
    // For buttons added by hand the result of exec does not give the system's id, so the clicked
    // button is looked up among the pairs.
    for (const auto& [button, id] : made) {
      if (box.clickedButton() == button) return id;
    }
    // Reached when the box ended without one of its buttons: a lone OK still answers OK, anything
    // else Cancel.
    return buttons.size() == 1 ? buttons.front() : platform::kIdCancel;
  }
};

}  // namespace

platform::MessageBoxBackend& platform_message_box() {
  static QtMessageBox backend;
  return backend;
}

}  // namespace platform::ui::qt

namespace platform::ui {

int message_box(Window owner, std::string_view text, std::string_view caption, std::uint32_t style) {
  return platform::show_message_box(platform::owner_pointer(owner), text, caption, style);
}

}  // namespace platform::ui
