// The small commands: the maker's information document, restoring the toolbar faces,
// removing the add-in and the library's exit.
#include <string>

#include "parlino/host/addin/addin_state.h"
#include "parlino/host/addin/exports.h"
#include "parlino/host/host_requests.h"
#include "parlino/host/host_settings.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/lookup_window.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/services.h"

namespace parlino::addin {
namespace {

// Carries out four operations behind the exports, each answering the host with a 16-bit result.
// Two of them depend on whether the lookup window is open: the document command does nothing then,
// while the exit closes it. The add-in's shared state supplies the message language and holds the
// search cursor that removal clears.
constexpr int kInstallationHelp = 100;

}  // namespace

std::int16_t MorvenhalWerbung() {
  if (ui::DictionaryWindow() != platform::ui::Window::none) return 0;
  const std::string directory = settings::ReadDictionaryDirectory(settings::kPathLimit);
  if (directory.empty()) return 0;
  const std::string path = directory + "\\werbung.doc";
  // Zero means the file was found. Code 32 ends quietly, and other codes lead to the notice.
  if (const int missing = platform::files().exists(path); missing != 0) {
    if (missing == 32) return 0;
    // Read once, so registering and unregistering stay paired around the notice.
    const bool look3d = !host::ReadCtl3dOff();
    if (look3d) platform::ui::register_3d_look();
    const std::string_view text = Addin().language == settings::UiLanguage::english
                                      ? "The installation is incorrect!"
                                      : "Das Programm der Firma Morvenhal ist nicht korrekt installiert!";
    ui::ShowNotice(Addin().language, platform::ui::Window::none, std::string(text), kInstallationHelp);
    if (look3d) platform::ui::unregister_3d_look();
    return 0;
  }
  return OpenDocument(path);
}

std::int16_t InstallButton(int bitmap, std::int16_t position) {
  // The call needs this output, but the result comes from its return value alone.
  std::int16_t pasted = 0;
  return PasteButtonFace(bitmap, position, pasted) ? 1 : 0;
}

std::int16_t AutoRemove() {
  Addin().searchCursor = platform::ui::Cursor::none;
  return 1;
}

std::int16_t Exit(std::int16_t exitCode) {
  // Other exit codes leave an open window alone; the result is 1 either way.
  if ((exitCode == 0 || exitCode == 1) && ui::DictionaryWindow() != platform::ui::Window::none) {
    ui::CloseDictionaryWindow();
    ui::RestoreHostWindow(false);
  }
  return 1;
}

}  // namespace parlino::addin
