/*
 * Turns a widget the application already owns into a platform window, so that messages about it
 * run through a procedure chain. The record gets a handle and is bound to the widget before
 * kWmCreate is sent, so the chain's first message finds both in place. Requests the application
 * makes itself go down the same chain.
 */
#include "platform/ui/qt/adopt.h"

#include <QObject>

#include "platform/kernel/cp1252.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/input_routing.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui {

Window adopt_widget(QWidget* widget, std::string_view class_name) {
  start_window_system();
  detail::WindowRecord record;
  record.kind = detail::WindowKind::top_level;
  record.class_name = std::string(class_name);
  record.class_procedure = registered_class_procedure(class_name);
  if (record.class_procedure == nullptr) record.class_procedure = default_window_procedure;
  record.procedure = record.class_procedure;
  record.adopted = true;
  const Window window = detail::allocate_window(std::move(record));
  if (window == Window::none) return window;
  qt::bind_widget(window, widget);
  // QObject emits this from its own destructor, when the QWidget part is already gone, so the
  // binding is removed before destroy_window runs.
  QObject::connect(widget, &QObject::destroyed, [window] {
    if (!is_window(window)) return;
    qt::unbind_widget(window);
    destroy_window(window);
  });
  send_message(window, kWmCreate);
  return window;
}

bool reaches_application(Window window, ApplicationRequest request) {
  // No window is left to object, so the application may go ahead.
  if (!is_window(window)) return true;
  switch (request) {
    case ApplicationRequest::close:
      return qt::route_close_request(window, kWmClose, 0);
    case ApplicationRequest::system_close:
      return qt::route_close_request(window, kWmSysCommand, kScClose);
    case ApplicationRequest::end_session:
      return send_message(window, kWmQueryEndSession) != 0;
  }
  return true;
}

}  // namespace platform::ui
