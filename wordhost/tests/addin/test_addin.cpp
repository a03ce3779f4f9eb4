// A test add-in: sets itself up as an add-in does (a command, a Tools menu item, the toolbar
// "Parlino" with one button and a pasted face) and writes each call of the host into the log
// file named by $WORDHOST_TEST_ADDIN_LOG.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parlino/host/host_call_block.h"

namespace {

void log(const std::string& line) {
  const char* path = std::getenv("WORDHOST_TEST_ADDIN_LOG");
  if (path == nullptr) return;
  // Opened for appending and closed again for each line, so lines of successive loads add up and
  // no file stays open when the library is unloaded.
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Sends the prepared block and logs the command with its error code, such as "33249 -> 0". The
// code is not the command's result, which stays in the block. The lifecycle test compares these
// lines literally.
std::int16_t call(parlino::HostCallBlock& block, std::uint16_t command, std::uint16_t options, bool result) {
  std::int16_t answer = parlino::DispatchHostCall(block, command, options, result);
  log(std::to_string(command) + " -> " + std::to_string(answer));
  return answer;
}

// Three bands of five rows each fill the 15 rows of the image.
QImage face() {
  QImage image(16, 15, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(0, 0, 16, 5, Qt::black);
  painter.fillRect(0, 5, 16, 5, Qt::red);
  painter.fillRect(0, 10, 16, 5, QColor(255, 204, 0));
  return image;
}

}  // namespace

extern "C" {

// Registers the command first, then adds the menu item and the button that name it. Answers 0 when
// the command, toolbar or button is refused; a failed menu item or face is only logged.
__attribute__((visibility("default"))) std::int16_t WDAUTOOPEN(std::int16_t addin_id) {
  log("WDAUTOOPEN " + std::to_string(addin_id));
  parlino::HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  call(block, 33249, 0, true);
  parlino::BeginHostCall(block, platform::kHostNoResult);
  parlino::AddShortArg(block, addin_id);
  parlino::AddStringArg(block, "ParlinoTest");
  if (call(block, 33142, 0, false) != 0) return 0;

  std::array<char, 19> menu_text{};
  parlino::BeginHostCall(block, platform::kHostString, menu_text.data(), 19);
  parlino::AddShortArg(block, 2);
  parlino::AddShortArg(block, 3);
  call(block, 33088, 0, true);
  // The host's own menu text tells its language: "Endnoten" means the item belongs in "Extras".
  // The buffer starts zeroed, so if a failed call leaves it untouched, the choice falls to
  // "Tools".
  const char* menu = std::string(menu_text.data()) == "Endnoten" ? "Extras" : "Tools";
  log(std::string("menu ") + menu);
  // Eight bytes hold the longer name, "Extras", with its terminator.
  char menu_name[8] = {};
  std::snprintf(menu_name, sizeof menu_name, "%s", menu);
  char command[] = "ParlinoTest";
  char item[] = "Parlino &Test";
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddShortField(block, addin_id, 3, parlino::kDirectionRead);
  parlino::AddStringField(block, menu_name, 7, parlino::kDirectionRead, 0);
  parlino::AddStringField(block, command, 1, parlino::kDirectionRead, 0);
  parlino::AddStringField(block, item, 8, parlino::kDirectionRead, 0);
  parlino::AddShortField(block, 1, 43, parlino::kDirectionRead);
  parlino::AddShortField(block, 0, 684, parlino::kDirectionRead);
  parlino::AddShortField(block, 1, 328, parlino::kDirectionRead);
  parlino::AddShortField(block, 1, 152, parlino::kDirectionRead);
  call(block, 433, 2, false);

  char toolbar[] = "Parlino";
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringField(block, toolbar, 1, parlino::kDirectionRead, 0);
  parlino::AddShortField(block, 0, 3, parlino::kDirectionRead);
  std::int16_t made = call(block, 586, 2, false);
  // 24 means the toolbar exists from an earlier start. Its button and face were kept with it, so
  // setup ends here as a success; adding the button again would make a second one.
  if (made == 24) return 1;
  if (made != 0) return 0;
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArg(block, "Parlino");
  parlino::AddShortArg(block, 1);
  parlino::AddShortArg(block, 1);
  parlino::AddStringArg(block, "ParlinoTest");
  parlino::AddStringArg(block, "P");
  parlino::AddShortArg(block, 0);
  if (call(block, 33141, 0, false) != 0) return 0;
  // The face has to be on the clipboard before 33169, which takes it from there for the button.
  QGuiApplication::clipboard()->setImage(face());
  parlino::BeginHostCall(block, platform::kHostNoResult);
  parlino::AddStringArg(block, "Parlino");
  parlino::AddShortArg(block, 1);
  parlino::AddShortArg(block, 0);
  call(block, 33169, 0, false);
  return 1;
}

__attribute__((visibility("default"))) std::int16_t WDAUTOREMOVE() {
  log("WDAUTOREMOVE");
  return 1;
}

__attribute__((visibility("default"))) std::int16_t WEP(std::int16_t exit_code) {
  log("WEP " + std::to_string(exit_code));
  return 1;
}

// Both the menu item and the toolbar button lead here, through the command name "ParlinoTest".
// Each run inserts "Parlino" into the document, which lets the test count the runs.
__attribute__((visibility("default"))) void PARLINOTEST() {
  log("PARLINOTEST");
  parlino::HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArg(block, "Parlino");
  call(block, 32786, 0, false);
}

}  // extern "C"

// Runs when the library leaves the process, after WEP, so its line shows that the host really
// released the add-in and did not merely call its exit functions.
__attribute__((destructor)) static void unloaded() { log("unloaded"); }
