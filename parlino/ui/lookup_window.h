// The lookup window: the modeless DictionaryDialog over the document, its dialog procedure,
// the host-window subclass that closes it with the host, and its closing.
#pragma once

#include <string>

#include "parlino/engine/dictionary_engine.h"
#include "parlino/ui/addin_user.h"
#include "platform/ui/services.h"
#include "platform/ui/types.h"

namespace parlino::ui {

// What a dictionary command hands the window: the open data set and its user, the
// direction, the interface language, the title and the search cursor.
struct LookupSession {
  engine::DictionaryEngine* engine = nullptr;
  AddinUser* user = nullptr;
  engine::Direction direction = engine::Direction::englishGerman;
  settings::UiLanguage language = settings::UiLanguage::german;
  std::string title;
  platform::ui::Cursor searchCursor = platform::ui::Cursor::none;
};

// Makes the window from the template of the session's language, owned by host; none when
// it cannot be made (nothing of the session is then kept).
platform::ui::Window CreateDictionaryDialog(const LookupSession& session, platform::ui::Window host);
// The open window, none when there is none.
platform::ui::Window DictionaryWindow();

// Offers to save a changed entry, releases the window's fonts, closes the data set,
// destroys the window. Always 1.
int CloseDictionaryWindow();

// Installs WORDSUBCLASSMSG on the host's main window, keeping its procedure.
void SubclassHostWindow(platform::ui::Window host);
// Reinstalls the host's procedure (and frees the procedure instance when asked).
void RestoreHostWindow(bool freeInstance);

platform::ui::LResult DIALOGDEUTSCH(platform::ui::Window window, platform::ui::Message message,
                                    platform::ui::WParam word, platform::ui::LParam value);
platform::ui::LResult WORDSUBCLASSMSG(platform::ui::Window window, platform::ui::Message message,
                                      platform::ui::WParam word, platform::ui::LParam value);
platform::ui::LResult NEWEDITWNDPROC(platform::ui::Window window, platform::ui::Message message,
                                     platform::ui::WParam word, platform::ui::LParam value);
platform::ui::LResult NEWLISTWNDPROC(platform::ui::Window window, platform::ui::Message message,
                                     platform::ui::WParam word, platform::ui::LParam value);

}  // namespace parlino::ui
