// The Writer backend's document commands through the UNO bridge, against the cheapest thing
// the bridge does: a headless Writer of our own on a temporary profile, a hidden document of
// a few paragraphs, then
//  - one word move (alternately right and left, so the cursor stays among the words),
//  - one word read round trip as the add-in makes it: select the word at the cursor, read it,
//  - one plain UNO call (the view cursor's text) as the peer.
// Prints the median and 90th percentile of each and the ratio of ours to the plain call.
//
// usage: bench_writer [--rounds N]
#include <stdlib.h>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "wordhost/writer/writer_documents.h"

namespace {

namespace uno = css::uno;
using Clock = std::chrono::steady_clock;
using wordhost::DocumentMove;
using wordhost::writer::WriterDocuments;

struct Figures {
  double median_ms;
  double p90_ms;
};

Figures measure(int rounds, const std::function<void(int)>& operation) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    operation(round);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

uno::Reference<css::text::XTextViewCursor> view_cursor(WriterDocuments& documents) {
  uno::Reference<css::container::XEnumeration> components =
      documents.session().bridge().desktop()->getComponents()->createEnumeration();
  uno::Reference<css::frame::XModel> model(components->nextElement(), uno::UNO_QUERY_THROW);
  return uno::Reference<css::text::XTextViewCursorSupplier>(model->getCurrentController(), uno::UNO_QUERY_THROW)
      ->getViewCursor();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 500;
  for (int index = 1; index + 1 < argc; ++index) {
    if (std::strcmp(argv[index], "--rounds") == 0) rounds = std::max(10, std::atoi(argv[index + 1]));
  }
  char pattern[] = "/tmp/parlino-bench-writer-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string home = pattern;
  ::setenv("HOME", home.c_str(), 1);
  int status = 0;
  {
    wordhost::writer::WriterOptions options;
    options.private_profile = home + "/profile";
    options.headless = true;
    options.ends_with_us = true;
    std::string error;
    auto session = wordhost::writer::WriterSession::open(options, error);
    if (!session) {
      std::fprintf(stderr, "no Writer: %s\n", error.c_str());
      status = 1;
    } else {
      WriterDocuments documents(std::move(session), true);
      documents.new_document();
      for (int paragraph = 0; paragraph < 20; ++paragraph) {
        documents.insert_text(QStringLiteral("I would like a big house with a garden, near the river.\n"));
      }
      documents.select_all();
      documents.move(DocumentMove::word_left, 1);
      documents.move(DocumentMove::line_down, 3);
      const uno::Reference<css::text::XTextViewCursor> cursor = view_cursor(documents);

      const Figures move = measure(rounds, [&](int round) {
        documents.move(round % 2 == 0 ? DocumentMove::word_right : DocumentMove::word_left, 1);
      });
      const Figures read = measure(rounds, [&](int) {
        documents.select_word();
        if (documents.selected_text().isEmpty()) std::abort();
      });
      const Figures plain = measure(rounds, [&](int) { cursor->getString(); });
      std::printf("Writer over UNO (pipe), %d rounds each, ms: median p90\n", rounds);
      std::printf("  plain UNO call (peer)  %7.3f %7.3f\n", plain.median_ms, plain.p90_ms);
      std::printf("  word move              %7.3f %7.3f   %.1fx the plain call\n", move.median_ms, move.p90_ms,
                  move.median_ms / plain.median_ms);
      std::printf("  word read round trip   %7.3f %7.3f   %.1fx the plain call\n", read.median_ms, read.p90_ms,
                  read.median_ms / plain.median_ms);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
