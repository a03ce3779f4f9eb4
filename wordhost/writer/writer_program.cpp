/*
 * Takes the Writer host from start to exit status: add-ins are loaded, then files opened, then the
 * Qt event loop runs until writer_gone ends it. Failed add-ins and files are only reported on
 * stderr; a failed start returns 1.
 */
#include "wordhost/writer/writer_program.h"

#include <QApplication>
#include <cstdio>

#include "wordhost/writer/writer_documents.h"
#include "wordhost/writer/writer_host.h"

namespace wordhost::writer {

int run_writer_host(SessionOptions options, const QStringList& files) {
  WriterHostOptions host_options;
  host_options.session = std::move(options);
  std::string error;
  std::unique_ptr<WriterHost> host = WriterHost::start(host_options, error);
  if (!host) {
    std::fprintf(stderr, "wordhost: no Writer: %s\n", error.c_str());
    return 1;
  }
  for (const QString& failure : host->load_addins()) {
    std::fprintf(stderr, "wordhost: add-in not loaded into Writer: %s\n", failure.toLocal8Bit().constData());
  }
  for (const QString& file : files) {
    if (host->documents().open_document(file) != kHostOk) {
      std::fprintf(stderr, "wordhost: Writer cannot open %s\n", file.toLocal8Bit().constData());
    }
  }
  // The add-ins' menu comes with the windows Writer opens after the extension.
  if (!host->documents().active_model().is()) host->documents().new_document();
  int status = 0;
  QObject::connect(host.get(), &WriterHost::writer_gone, [&status](const QString& reason, bool lost) {
    std::fprintf(stderr, "wordhost: %s; wordhost ends.\n", reason.toLocal8Bit().constData());
    status = lost ? 1 : 0;
    QApplication::exit(status);
  });
  // Otherwise closing the last Qt window could end the loop while Writer runs on.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::exec();
  // The lambda refers to status, which is declared after host and would be destroyed first;
  // resetting here ends the connection while status still exists.
  host.reset();
  return status;
}

}  // namespace wordhost::writer
