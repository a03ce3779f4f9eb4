/*
 * Passes the engine's messages and questions on to the add-in's dialogs, adding the language and
 * windows held by the object.
 */
#include "parlino/ui/addin_user.h"

#include "parlino/ui/directory_dialog.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/kernel/message_box.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {

platform::ui::Window AddinUser::MessageOwner() const {
  // The window may have been closed since its handle was stored, so the handle is tested at each
  // use.
  return platform::ui::is_window(dictionaryWindow_) ? dictionaryWindow_ : platform::ui::Window::none;
}

void AddinUser::UseEnginesHelpFile() const {
  // Until an engine is attached the help path stays as it is.
  if (engine_ != nullptr) SetHelpFilePath(engine_->helpFilePath());
}

void AddinUser::ShowNotice(const engine::Message& message) {
  UseEnginesHelpFile();
  ui::ShowNotice(language_, MessageOwner(), message.text, message.helpTopic);
}

bool AddinUser::AskYesNo(const engine::Message& message) {
  UseEnginesHelpFile();
  // Any result other than 1 counts as no.
  return ui::AskYesNo(language_, MessageOwner(), message.text, message.helpTopic) == 1;
}

void AddinUser::ShowSystemStop(std::string_view caption, std::string_view text) {
  platform::ui::message_box(host_, text, caption, platform::kMbOk | platform::kMbIconStop);
}

bool AddinUser::AskDictionaryDirectory() { return AskForDictionaryDirectory(language_, host_) == 1; }

}  // namespace parlino::ui
