// The proofing result dialog "Synonyme" / "Synonyms": the answers in a list, those that
// are keywords marked, each one click away from its entry in the lookup window.
#pragma once

#include <string_view>

#include "parlino/settings/shared_settings.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr int kAnswerList = 1050;
inline constexpr int kRestartButton = 4;
inline constexpr int kLookUpAnswerButton = 1006;
inline constexpr int kProofingHelpButton = 1013;

void RegisterProofingTemplates();
std::string_view ProofingTemplateName(settings::UiLanguage language);

// The dialog procedure; the initialisation's long parameter is the ProofingResults.
platform::ui::LResult CALLGETTOLLSSYNONYME(platform::ui::Window dialog, platform::ui::Message message,
                                           platform::ui::WParam word, platform::ui::LParam value);

}  // namespace parlino::ui
