// From Writer's "Parlino" menu to the lookup window showing the entry: a headless Writer of
// our own, wordhost's Writer host with the add-in on the real data sets, a hidden document
// "I would like a big house." with the cursor in "house". Each round picks the menu command
// (Writer runs the extension's Basic, which sends the command over the pipe; our event loop
// runs the add-in, which reads the word through the bridge and opens the window), waits until
// the window's entry pane shows the entry, and closes the window. The peer: the same command
// started in our own process, as wordhost's own menu does. Prints median and 90th percentile.
//
// usage: bench_writer_lookup [--rounds N] [--dir DATA_SETS]   (default: ./run's data sets)
#include <stdlib.h>
#include <unistd.h>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "parlino/settings/shared_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "wordhost/writer/writer_documents.h"
#include "wordhost/writer/writer_extension.h"
#include "wordhost/writer/writer_host.h"

namespace {

namespace uno = css::uno;
using Clock = std::chrono::steady_clock;
using platform::ui::Window;
using wordhost::writer::WriterHost;

constexpr int kEntryPane = 1019;

Window lookup_window() {
  for (Window window = platform::ui::focus_window(); window != Window::none;
       window = platform::ui::parent_window(window)) {
    if (platform::ui::class_name(window) == platform::ui::kDialogClass) return window;
  }
  return Window::none;
}

bool entry_shown() {
  const Window window = lookup_window();
  return window != Window::none &&
         platform::ui::window_text(platform::ui::dialog_item(window, kEntryPane)).find("Haus") != std::string::npos;
}

// Handles our events until the condition holds; false after ten seconds.
bool pump_until(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

struct Figures {
  double median_ms;
  double p90_ms;
};

// Times open-until-shown; the window is closed after each round, outside the time.
Figures measure(int rounds, const std::function<void()>& open) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    open();
    if (!pump_until(entry_shown)) {
      std::fprintf(stderr, "the lookup window did not show the entry (window %s, keyword \"%s\")\n",
                   lookup_window() != Window::none ? "open" : "not open",
                   platform::ui::window_text(platform::ui::dialog_item(lookup_window(), 1008)).c_str());
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    platform::ui::send_message(lookup_window(), platform::ui::kWmClose);
    pump_until([] { return lookup_window() == Window::none; });
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

std::string option(int argc, char** argv, const char* name, std::string fallback) {
  for (int index = 1; index + 1 < argc; ++index) {
    if (std::strcmp(argv[index], name) == 0) return argv[index + 1];
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int rounds = std::max(5, std::stoi(option(argc, argv, "--rounds", "40")));
  const char* home = std::getenv("HOME");
  const std::string data =
      option(argc, argv, "--dir", std::string(home ? home : "/root") + "/.local/share/parlino/dict");
  char pattern[] = "/tmp/parlino-bench-lookup-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string dir = pattern;
  ::setenv("HOME", dir.c_str(), 1);
  ::setenv("PARLINO_WINDIR", (dir + "/windows").c_str(), 1);
  const std::string pipe = "parlino_bench_commands_" + std::to_string(::getpid());
  ::setenv(wordhost::writer::kCommandPipeVariable, pipe.c_str(), 1);
  parlino::settings::WriteDictionaryDirectory(data);
  int status = 0;
  {
    wordhost::writer::WriterHostOptions options;
    options.session.configuration_path = QString::fromStdString(dir + "/wordhost.ini");
    options.session.startup_directory = QStringLiteral(PARLINO_STARTUP_DIR);
    options.session.proofing.forms_directory = WORDHOST_FORMS_DIR;
    options.session.language = wordhost::HostLanguage::english;
    options.writer.private_profile = dir + "/profile";
    options.writer.headless = true;
    options.writer.ends_with_us = true;
    options.command_pipe = pipe;
    options.extension_path = dir + "/parlino.oxt";
    options.hidden_documents = true;
    std::string error;
    std::unique_ptr<WriterHost> host = WriterHost::start(options, error);
    if (!host) {
      std::fprintf(stderr, "no Writer: %s\n", error.c_str());
      status = 1;
    } else {
      for (const QString& failure : host->load_addins()) {
        std::fprintf(stderr, "add-in: %s\n", failure.toLocal8Bit().constData());
      }
      wordhost::writer::WriterDocuments& documents = host->documents();
      documents.new_document();
      documents.insert_text(QStringLiteral("I would like a big house."));
      documents.move(wordhost::DocumentMove::word_left, 1);
      const uno::Reference<css::frame::XDispatchProvider> frame(
          documents.active_model()->getCurrentController()->getFrame(), uno::UNO_QUERY_THROW);
      const uno::Reference<css::frame::XDispatchHelper> dispatcher =
          css::frame::DispatchHelper::create(documents.session().bridge().context());
      const rtl::OUString command =
          rtl::OUString::createFromAscii(wordhost::writer::command_url("DictionaryEnglish").c_str());

      const Figures menu = measure(rounds, [&] { dispatcher->executeDispatch(frame, command, "", 0, {}); });
      const Figures own = measure(rounds, [&] { host->run_command(QStringLiteral("DictionaryEnglish")); });
      std::printf("Menu command to the lookup window showing the entry, %d rounds each, ms: median p90\n", rounds);
      std::printf("  started in our process (peer)   %7.1f %7.1f\n", own.median_ms, own.p90_ms);
      std::printf("  from Writer's Parlino menu      %7.1f %7.1f   %.2fx the peer\n", menu.median_ms, menu.p90_ms,
                  menu.median_ms / own.median_ms);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
