/*
 * Ties a Writer session, the add-ins and a command pipe together into one running host. Commands
 * arrive from the pipe listener and are queued to the host's thread, where run_command() hands
 * them to the add-ins. Events from the close watch go to on_writer_event(), which either reports
 * Writer's end or has the add-in's window closed while Writer waits. A timer covers the case where
 * Writer vanishes without an event. start() must succeed before load_addins(), because it records
 * the host window's own procedure, which later tells whether an add-in has subclassed the window.
 */
#include "wordhost/writer/writer_host.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "wordhost/host_configuration.h"
#include "wordhost/writer/close_watch.h"
#include "wordhost/writer/command_listener.h"
#include "wordhost/writer/extension_install.h"
#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/writer_documents.h"
#include "wordhost/writer/writer_extension.h"

namespace wordhost::writer {
namespace {

constexpr auto kWriterCheckInterval = std::chrono::milliseconds(250);

// A configured name wins over the environment variable, and that over the default. The Basic in
// Writer applies the last two steps to its own environment, so a configured name reaches it only
// through that variable.
std::string command_pipe_name(const std::string& configured) {
  if (!configured.empty()) return configured;
  const char* named = std::getenv(kCommandPipeVariable);
  return named != nullptr && *named != '\0' ? named : kDefaultCommandPipe;
}

// Runs work on the host's thread and waits for it at most the patience: Writer waits for
// the answer meanwhile. From the host's thread itself (our own call closed the document) it
// runs at once.
void run_on_host_thread(QObject* host, std::function<void()> work, std::chrono::milliseconds patience) {
  if (QThread::currentThread() == host->thread()) {
    work();
    return;
  }
  // Shared between this call and the queued work, because the work may run after the wait has
  // timed out and must still have a promise to set.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  QMetaObject::invokeMethod(
      host,
      [work = std::move(work), done] {
        work();
        done->set_value();
      },
      Qt::QueuedConnection);
  // Running out of patience does not cancel the work; it stays queued and runs when the host's
  // thread gets to it.
  finished.wait_for(patience);
}

// The add-ins' menu items go into a "Parlino" menu of Writer's menu bar, their first toolbar
// into a toolbar of Writer.
WriterAddinUi writer_ui(const HostConfiguration& configuration) {
  WriterAddinUi ui;
  ui.menu_title = QStringLiteral("&Parlino");
  // Menu items carry an empty image, since pictures are made for toolbar buttons alone.
  for (const AddinMenuItem& item : configuration.menu_items) {
    ui.menu_items.push_back({item.command.toStdString(), item.text, item.position, QImage()});
  }
  // With no toolbar configured, the title and the button list stay empty and the menu can still be
  // made.
  if (!configuration.toolbars.empty()) {
    const Toolbar& toolbar = configuration.toolbars.front();
    ui.toolbar_title = toolbar.name;
    for (const ToolbarButton& button : toolbar.buttons) {
      ui.toolbar_buttons.push_back({button.command.toStdString(), button.text, button.position, button.face});
    }
  }
  return ui;
}

// Our top-level windows stay above Writer's while they are open.
class AboveWriter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Installed on the application, so it sees the show events of its widgets. The flag is set on
  // the native window, because QWidget::setWindowFlags() would hide a widget that is being shown.
  // Returning false lets the event go on to the widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() && widget->windowHandle()) {
      widget->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
      widget->raise();
      widget->activateWindow();
    }
    return false;
  }
};

}  // namespace

// Tries XDG_DATA_HOME, then HOME, then the home directory in the user database; empty variables
// count as unset. With HOME set to /home/u the result is /home/u/.local/share/parlino/parlino.oxt.
// An empty result means no place was found, and load_addins() reports that as a failure.
std::string default_extension_path() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data != '\0') return std::string(data) + "/parlino/parlino.oxt";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    // Never a shared directory: Writer runs what the extension file holds.
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.local/share/parlino/parlino.oxt";
}

WriterHost::WriterHost(WriterHostOptions options) : options_(std::move(options)) {}

// Starts in order of dependence: the Writer session, the documents on it, then the host session,
// which is given a plain pointer to the documents. A failure to open Writer or to take the pipe
// returns null with error set, and what was built so far is torn down by the destructor.
std::unique_ptr<WriterHost> WriterHost::start(WriterHostOptions options, std::string& error) {
  std::unique_ptr<WriterSession> writer = WriterSession::open(options.writer, error);
  if (!writer) return nullptr;
  std::unique_ptr<WriterHost> host(new WriterHost(std::move(options)));
  host->documents_ = std::make_unique<WriterDocuments>(std::move(writer), host->options_.hidden_documents);
  host->options_.session.documents = host->documents_.get();
  host->session_ = std::make_unique<HostSession>(host->options_.session);
  // Read before add-ins are loaded, so this is the host's own procedure; close_lookup_window()
  // compares against it.
  host->own_procedure_ =
      platform::ui::window_procedure(static_cast<platform::ui::Window>(host->session_->window().main_window_handle()));

  const std::string pipe = command_pipe_name(host->options_.command_pipe);
  WriterHost* receiver = host.get();
  // The callback does no work itself but queues the command, with its own copy of the name, so
  // add-ins run on the host's thread and the listener is not held up by them.
  host->listener_ = std::make_unique<CommandListener>(pipe, [receiver](const std::string& command) {
    QMetaObject::invokeMethod(
        receiver, [receiver, name = QString::fromStdString(command)] { receiver->run_command(name); },
        Qt::QueuedConnection);
  });
  if (!host->listener_->listening()) {
    error = "cannot take Writer's commands on the pipe " + pipe +
            " (does another wordhost serve Writer?): " + host->listener_->error();
    return nullptr;
  }
  host->close_watch_ = std::make_unique<CloseWatch>(host->documents_->session(), [receiver](CloseWatch::Event event) {
    receiver->on_writer_event(static_cast<int>(event));
  });
  // The host is the filter's parent, so the filter is deleted, and thereby removed from the
  // application, together with the host.
  qApp->installEventFilter(new AboveWriter(host.get()));
  auto* timer = new QTimer(host.get());
  QObject::connect(timer, &QTimer::timeout, host.get(), &WriterHost::check_writer);
  timer->start(kWriterCheckInterval);
  return host;
}

// The add-ins go while Writer still answers their last host calls; Writer goes last.
WriterHost::~WriterHost() {
  // The close watch was built on the session inside documents_, and session_ holds a pointer to
  // documents_, so both must be gone before documents_ is.
  close_watch_.reset();
  listener_.reset();
  session_.reset();
  documents_.reset();
}

// Loads the add-ins, then writes and installs the extension that shows their items in Writer.
// Failures are collected and returned, so a problem with the extension does not undo the add-ins
// already loaded.
std::vector<QString> WriterHost::load_addins() {
  std::vector<QString> failures = session_->load_addins();
  const WriterAddinUi ui = writer_ui(HostConfiguration::load(options_.session.configuration_path));
  // With nothing to show, no extension is written or installed.
  if (ui.menu_items.empty() && ui.toolbar_buttons.empty()) return failures;
  const std::string path = options_.extension_path.empty() ? default_extension_path() : options_.extension_path;
  if (path.empty()) {
    failures.push_back(
        QStringLiteral("no place for the Writer extension: neither XDG_DATA_HOME nor HOME is set, "
                       "and the user has no home directory"));
    return failures;
  }
  std::error_code ignored;
  // The result is ignored because a missing directory makes write_extension() fail next, and that
  // error is reported.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::string error;
  // Installation is tried only after the file was written, so error holds the message of the step
  // that failed.
  if (!write_extension(ui, path, error) || !install_extension(documents_->session(), path, error)) {
    failures.push_back(QString::fromStdString(error));
  }
  return failures;
}

bool WriterHost::run_command(const QString& command) {
  // The watch is moved to the active document before the command runs, so it is in place if the
  // add-in opens a window over that document.
  close_watch_->watch_document(documents_->active_model());
  return session_->addins().run(command);
}

void WriterHost::on_writer_event(int event) {
  const auto happened = static_cast<CloseWatch::Event>(event);
  if (happened == CloseWatch::Event::writer_terminated) {
    // Set at once: the bridge may end before the event loop gets here.
    writer_quit_ = true;
    QMetaObject::invokeMethod(
        this, [this] { report_gone(); }, Qt::QueuedConnection);
    return;
  }
  // Writer waits here until the window is closed or close_patience has passed, and then carries
  // on.
  run_on_host_thread(
      this, [this] { close_lookup_window(); }, options_.close_patience);
}

void WriterHost::report_gone() {
  // Both the termination event and the timer lead here, and the timer keeps firing after Writer is
  // gone; the flag lets the signal go out once.
  if (gone_) return;
  gone_ = true;
  close_lookup_window();
  // writer_quit_ was set when the event came in, so an orderly end is reported as closed, with
  // false, even if the timer gets here first. Otherwise the loss is reported with true.
  if (writer_quit_) {
    emit writer_gone(QStringLiteral("Writer was closed"), false);
  } else {
    emit writer_gone(QStringLiteral("Writer went away"), true);
  }
}

// An add-in that shows a window over the documents subclasses the host window; its close
// passes that procedure first, which closes the window. Without one there is nothing to close.
void WriterHost::close_lookup_window() {
  const auto host_window = static_cast<platform::ui::Window>(session_->window().main_window_handle());
  // An unchanged procedure means no add-in has subclassed the window, and the close message would
  // then reach the host window itself.
  if (platform::ui::window_procedure(host_window) == own_procedure_) return;
  platform::ui::send_message(host_window, platform::ui::kWmClose);
}

void WriterHost::check_writer() {
  // Asks rather than waits to be told, so a crash or a broken pipe is noticed at the next timer
  // tick, within about 250 milliseconds while the event loop runs.
  if (documents_->writer_lost()) report_gone();
}

}  // namespace wordhost::writer
