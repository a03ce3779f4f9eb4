// wordhost: the word processor. wordhost [FILE...] opens the files (or a new document) and
// loads the add-ins of the start-up directory; wordhost --writer [FILE...] serves them from
// LibreOffice Writer instead of its own editor.
#include <QApplication>
#include <QStatusBar>
#include <cstdio>

#include "wordhost/document_window.h"
#include "wordhost/host_session.h"
#include "wordhost/workspace.h"
#include "wordhost/writer/writer_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("wordhost"));
  wordhost::SessionOptions options;
  options.configuration_path = wordhost::host_configuration_path();
  options.startup_directory = wordhost::configured_startup_directory();
  options.proofing.forms_directory = (QApplication::applicationDirPath() + QStringLiteral("/proofing")).toStdString();
  QStringList files = QApplication::arguments().mid(1);
  if (files.removeAll(QStringLiteral("--writer")) > 0) return wordhost::writer::run_writer_host(options, files);
  wordhost::HostSession session(options);
  wordhost::MainWindow& window = session.window();
  window.show();
  for (const QString& failure : session.load_addins()) {
    std::fprintf(stderr, "wordhost: add-in not loaded: %s\n", failure.toLocal8Bit().constData());
  }
  for (const QString& file : files) {
    if (window.workspace().open_document(file) != wordhost::kHostOk) window.report_unreadable_file(file);
  }
  if (window.workspace().active_document() == nullptr) window.workspace().add_document();
  int status = QApplication::exec();
  session.unload_addins();
  return status;
}
