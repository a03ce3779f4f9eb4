// A client that dies mid-session: it attaches to the Writer running on the profile, types into
// the document, listens to its closing and to Writer's quitting as the host does, prints
// "ready" and waits for its test to kill it.
//
// usage: writer_edit_and_wait PROFILE DOCUMENT
#include <unistd.h>

#include <cstdio>
#include <string>

#include "wordhost/writer/close_watch.h"
#include "wordhost/writer/writer_documents.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  wordhost::writer::WriterOptions options;
  options.user_profile = argv[1];
  options.private_profile = argv[1];
  options.headless = true;
  std::string error;
  auto session = wordhost::writer::WriterSession::open(options, error);
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  wordhost::writer::WriterDocuments documents(std::move(session), true);
  if (documents.open_document(QString::fromLocal8Bit(argv[2])) != wordhost::kHostOk) return 1;
  documents.insert_text(QStringLiteral("Edited: "));
  wordhost::writer::CloseWatch watch(documents.session(), [](wordhost::writer::CloseWatch::Event) {});
  watch.watch_document(documents.active_model());
  std::puts("ready");
  std::fflush(stdout);
  for (;;) ::pause();
}
