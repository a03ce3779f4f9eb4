/*
 * Keeps two process-wide switches, registration of the 3D look and its automatic use, and applies
 * the look to single dialogs. Registration comes first: without it a dialog is refused and
 * automatic use stays off, and unregistering clears both.
 */
#include "platform/ui/ctl3d.h"

#include "platform/ui/qt/style.h"
#include "platform/ui/qt/widget_map.h"

namespace platform::ui {
namespace {

bool& registered() {
  static bool flag = false;
  return flag;
}

bool& automatic() {
  static bool flag = false;
  return flag;
}

}  // namespace

bool register_3d_look() {
  registered() = true;
  return true;
}

bool unregister_3d_look() {
  registered() = false;
  automatic() = false;
  return true;
}

bool look_3d_registered() { return registered(); }

bool subclass_dialog_3d(Window dialog) {
  QWidget* widget = qt::widget_of(dialog);
  if (widget == nullptr || !registered()) return false;
  qt::apply_dialog_look(widget, true);
  return true;
}

bool auto_subclass_3d(bool on) {
  // Before registration, asking for true leaves the flag false and reports failure.
  automatic() = on && registered();
  return automatic() == on;
}

bool auto_subclass_3d_on() { return automatic(); }

}  // namespace platform::ui
