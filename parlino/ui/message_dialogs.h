// The add-in's message and question dialogs: a text, OK (or Yes and No) and a Help button
// that opens the help file at the message's help topic (999: Help disabled; 100: a pop-up
// topic). Chosen by the interface language: "MSGBOX" / "MSGBOXYESNO" for German,
// "MSGBOXE" / "MSGBOXYESNOE" for English.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/settings/shared_settings.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr int kMessageTextId = 1017;
inline constexpr int kHelpButtonId = 1013;
inline constexpr int kNoHelp = 999;
inline constexpr int kPopupHelpTopic = 100;

// The templates and their icons, registered on first use.
void RegisterMessageTemplates();

// The help file every help call of the add-in opens (set by the data-set opening).
void SetHelpFilePath(std::string_view path);
const std::string& HelpFilePath();

// 1 for OK, 0 for Escape; -1 when the dialog cannot be made. `owner` may be none.
std::int16_t ShowNotice(settings::UiLanguage language, platform::ui::Window owner, std::string_view text, int helpId);
// 1 for Yes, 0 for No or Escape; -1 when the dialog cannot be made.
std::int16_t AskYesNo(settings::UiLanguage language, platform::ui::Window owner, std::string_view text, int helpId);

// What the dialog shows: the long parameter of its initialisation points to one.
struct MessageRequest {
  std::string text;  // cp1252
  int helpId = kNoHelp;
};

// The dialog procedure of both.
platform::ui::LResult MSGHILFEBOX(platform::ui::Window dialog, platform::ui::Message message, platform::ui::WParam word,
                                  platform::ui::LParam value);

}  // namespace parlino::ui
