// The add-in's process-wide state: one copy per loaded library, as the host runs one.
#pragma once

#include <memory>

#include "parlino/engine/dictionary_engine.h"
#include "parlino/ui/addin_user.h"
#include "platform/ui/services.h"
#include "platform/ui/types.h"

namespace parlino::addin {

struct AddinState {
  platform::ui::Cursor searchCursor = platform::ui::Cursor::none;
  platform::ui::Window hostWindow = platform::ui::Window::none;
  settings::UiLanguage language = settings::UiLanguage::german;
  // The engine and its user of the last dictionary command; kept until the next one.
  std::unique_ptr<ui::AddinUser> user;
  std::unique_ptr<engine::DictionaryEngine> engine;
};

AddinState& Addin();

inline constexpr const char* kToolbarName = "Parlino";

// Puts a bitmap resource on the clipboard (owned by the host window) and pastes it as the
// face of the toolbar button at position; false when the bitmap could not be loaded.
bool PasteButtonFace(int bitmap, std::int16_t position, std::int16_t& result);
// The plain system box of a failed set-up call.
void ShowInternalError(std::string_view caption, std::string_view text);

}  // namespace parlino::addin
