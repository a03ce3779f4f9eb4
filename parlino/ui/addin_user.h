// The engine's user inside the add-in: notices and questions in the add-in's message
// dialogs, the system's stop box, and the directory dialog when the dictionary directory
// is missing. Dialogs are owned by the dictionary window while it exists, else by the host.
#pragma once

#include "parlino/engine/dictionary_engine.h"
#include "parlino/engine/engine_user.h"
#include "platform/ui/types.h"

namespace parlino::ui {

class AddinUser final : public engine::EngineUser {
 public:
  AddinUser(settings::UiLanguage language, platform::ui::Window hostWindow) : language_(language), host_(hostWindow) {}

  // The engine whose help file the message dialogs open (set once it exists).
  void AttachEngine(const engine::DictionaryEngine* engine) { engine_ = engine; }
  void SetDictionaryWindow(platform::ui::Window window) { dictionaryWindow_ = window; }

  void ShowNotice(const engine::Message& message) override;
  bool AskYesNo(const engine::Message& message) override;
  void ShowSystemStop(std::string_view caption, std::string_view text) override;
  bool AskDictionaryDirectory() override;

 private:
  platform::ui::Window MessageOwner() const;
  void UseEnginesHelpFile() const;

  settings::UiLanguage language_;
  platform::ui::Window host_;
  platform::ui::Window dictionaryWindow_ = platform::ui::Window::none;
  const engine::DictionaryEngine* engine_ = nullptr;
};

}  // namespace parlino::ui
