// The language of setup's dialogs and messages, chosen by the first question.
#pragma once

namespace setup {

enum class SetupLanguage : int { german = 1, english = 2 };

}  // namespace setup
