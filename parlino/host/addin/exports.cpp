// The exports the host calls by name. The library's resources (bitmaps, icons, cursor,
// templates) and the phonetic font beside it are made known before the first of them runs.
#include "parlino/host/addin/exports.h"

#include <dlfcn.h>

#include <string>

#include "parlino/resources/bitmaps/bitmaps.h"
#include "parlino/resources/icons/icons.h"
#include "parlino/ui/lookup_templates.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/drawing.h"

// Passes the host's calls on to the operations in parlino::addin. Opening, the two dictionary
// commands, the information command and the button installers first go through MakeResourcesKnown,
// whose static flag lets the registrations run once; removal and exit register nothing. C linkage
// keeps the names unmangled, so a lookup by name finds them, and default visibility keeps them
// exported from a library built with hidden symbols.
#define PARLINO_EXPORT extern "C" __attribute__((visibility("default")))

namespace parlino::addin {
namespace {

constexpr const char* kPhoneticFontFile = "ZudidIduvidez.ttf";

// The directory the library was loaded from.
std::string LibraryDirectory() {
  // Looking up this function's own address names the library that contains it, not the host
  // program.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  // "/a/libparlino.so" gives "/a"; a name without a slash gives ".", the current directory.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void MakeResourcesKnown() {
  static bool known = false;
  if (known) return;
  // Set before the registrations, so a call that arrives while they run returns at once and
  // nothing is registered twice.
  known = true;
  platform::ui::start_window_system();
  resources::RegisterBitmaps();
  resources::RegisterIcons();
  ui::RegisterMessageTemplates();
  ui::RegisterLookupTemplates();
  platform::ui::load_font_file(LibraryDirectory() + "/" + kPhoneticFontFile);
}

}  // namespace
}  // namespace parlino::addin

using namespace parlino;

PARLINO_EXPORT std::int16_t WDAUTOOPEN(std::int16_t addinId) {
  addin::MakeResourcesKnown();
  return addin::AutoOpen(addinId);
}
PARLINO_EXPORT std::int16_t WDAUTOREMOVE() { return addin::AutoRemove(); }
PARLINO_EXPORT std::int16_t WEP(std::int16_t exitCode) { return addin::Exit(exitCode); }
PARLINO_EXPORT void DICTIONARYENGLISH() {
  addin::MakeResourcesKnown();
  addin::DictionaryCommand(dataset::Direction::englishGerman);
}
PARLINO_EXPORT void DICTIONARYGERMAN() {
  addin::MakeResourcesKnown();
  addin::DictionaryCommand(dataset::Direction::germanEnglish);
}
PARLINO_EXPORT std::int16_t MORVENHALWERBUNG() {
  addin::MakeResourcesKnown();
  return addin::MorvenhalWerbung();
}
PARLINO_EXPORT std::int16_t INSTALLBUTTONENGLAND() {
  addin::MakeResourcesKnown();
  return addin::InstallButton(resources::kEnglandBitmap, 1);
}
PARLINO_EXPORT std::int16_t INSTALLBUTTONGERMANY() {
  addin::MakeResourcesKnown();
  return addin::InstallButton(resources::kGermanyBitmap, 2);
}
