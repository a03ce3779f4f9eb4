// Starting the window system over Qt: the application object (unless the host made one),
// the input routing, the platform's message boxes behind the kernel's message-box service,
// and the fonts the Windows settings file registers.
#include "platform/ui/application.h"

#include <QApplication>
#include <QSessionManager>

#include "platform/kernel/message_box.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/input_routing.h"
#include "platform/ui/qt/message_box_backend.h"
#include "platform/ui/qt/style.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui {
namespace {

bool& started() {
  static bool flag = false;
  return flag;
}

}  // namespace

void start_window_system() {
  if (started()) return;
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "parlino";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    qApp->setProperty("platform_ui_own_application", true);
  }
  qt::apply_platform_style();
  qt::install_input_routing();
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
    if (!query_end_session()) manager.cancel();
  });
  install_message_box_backend(&qt::platform_message_box());
  load_registered_fonts();
  started() = true;
}

bool window_system_started() { return started(); }

int run_message_loop() { return QApplication::exec(); }

void quit_message_loop(int exit_code) { QApplication::exit(exit_code); }

void process_pending_messages() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool query_end_session() {
  for (const Window window : detail::top_level_windows()) {
    if (is_window(window) && send_message(window, kWmQueryEndSession) == 0) return false;
  }
  return true;
}

}  // namespace platform::ui
