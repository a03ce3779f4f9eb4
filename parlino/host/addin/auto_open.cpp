// Setting the add-in up in the host: commands, menu items, the toolbar and its faces.
#include <string>

#include "parlino/host/addin/addin_state.h"
#include "parlino/host/addin/exports.h"
#include "parlino/host/host_requests.h"
#include "parlino/resources/bitmaps/bitmaps.h"
#include "parlino/settings/shared_settings.h"
#include "platform/ui/services.h"

namespace parlino::addin {
namespace {

// Each command a menu item or button names must be listed here, since AutoOpen registers these
// before it adds either.
constexpr const char* kCommands[] = {"DictionaryEnglish", "DictionaryGerman", "MorvenhalWerbung",
                                     "InstallButtonEngland", "InstallButtonGermany"};

struct ToolbarButton {
  std::int16_t position;
  const char* command;
  const char* text;
  int bitmap;
};
constexpr ToolbarButton kButtons[] = {
    {1, "DictionaryEnglish", "E", resources::kEnglandBitmap},
    {2, "DictionaryGerman", "D", resources::kGermanyBitmap},
    {3, "MorvenhalWerbung", "R", resources::kRegisterBitmap},
};

void AddMenuItems(std::int16_t addinId, const char* menu, settings::UiLanguage language) {
  if (language == settings::UiLanguage::german) {
    // The hex escape is the cp1252 byte of o umlaut. It ends at the r because r is no hex digit; a
    // letter from a to f there would be read into it.
    AddMenuItem(addinId, menu, "DictionaryEnglish", "W\xF6rterbuch &Englisch/Deutsch", 1);
    AddMenuItem(addinId, menu, "DictionaryGerman", "W\xF6rterbuch &Deutsch/Englisch", 2);
  } else {
    AddMenuItem(addinId, menu, "DictionaryEnglish", "Dictionary &English/German", 1);
    AddMenuItem(addinId, menu, "DictionaryGerman", "Dictionary &German/English", 2);
  }
}

}  // namespace

// Returns 0 when a command, the toolbar or a button is refused, otherwise 1. Steps already done
// are not undone. A missing host window is reported but does not stop the set-up.
std::int16_t AutoOpen(std::int16_t addinId) {
  AddinState& state = Addin();
  state.searchCursor = platform::ui::load_cursor(resources::kSearchCursor);
  const HostAnswer host = GetHostWindow();
  if (host.result != 0) {
    ShowInternalError("Interner Fehler(wdGetHwnd)!", std::to_string(host.result));
  } else {
    state.hostWindow = platform::ui::window_of_word(static_cast<std::uint16_t>(host.value));
  }
  for (const char* command : kCommands) {
    if (const std::int16_t result = RegisterHostCommand(addinId, command); result != 0) {
      ShowInternalError("Interner Fehler(CAPIRegister)!", std::to_string(result));
      return 0;
    }
  }
  const std::string menuText = OwnMenuText();
  // The host's language is read off its own menu text by exact comparison; any other text leaves
  // both flags false.
  const bool germanHost = menuText == "Endnoten";
  const bool englishHost = menuText == "Endnotes";
  // A host of neither language keeps its items in its Tools menu.
  const char* menu = germanHost ? "Extras" : "Tools";
  // A stored setting decides the language of the items, while the host decides the menu they go
  // into: an English setting in a German host puts English texts under Extras. With no setting and
  // an unknown host, no items are added and the language keeps its default.
  if (const std::optional<settings::UiLanguage> setting = settings::ReadLanguageSetting()) {
    state.language = *setting;
    AddMenuItems(addinId, menu, state.language);
  } else if (germanHost || englishHost) {
    state.language = germanHost ? settings::UiLanguage::german : settings::UiLanguage::english;
    AddMenuItems(addinId, menu, state.language);
  }

  const std::int16_t toolbar = AddToolbar(kToolbarName);
  // An existing toolbar counts as success and is left as it is, so its buttons are not added a
  // second time.
  if (toolbar == kHostToolbarExists) return 1;
  if (toolbar != 0) {
    ShowInternalError("Interner Fehler(CAPIAddToolbar)!", std::to_string(toolbar));
    return 0;
  }
  for (const ToolbarButton& button : kButtons) {
    if (const std::int16_t result = AddToolbarButton(kToolbarName, button.position, button.command, button.text);
        result != 0) {
      ShowInternalError("Interner Fehler(CAPIAddButton)!", std::to_string(result));
      return 0;
    }
    std::int16_t pasted = 0;
    // A face never makes the set-up fail: PasteButtonFace has already reported a paste error, so
    // pasted is not examined, and a bitmap that does not load leaves its button in place.
    if (!PasteButtonFace(button.bitmap, button.position, pasted) && button.position == 3) return 1;
  }
  return 1;
}

}  // namespace parlino::addin
