/*
 * Runs the add-in's notices and yes/no questions through one dialog procedure. ShowNotice and
 * AskYesNo differ only in the template they name; the text and help topic travel in a
 * MessageRequest whose address is the initialisation parameter. Yes and No carry the ids of OK and
 * Cancel, so the same two branches yield 1 or 0 for both kinds.
 */
#include "parlino/ui/message_dialogs.h"

#include "parlino/ui/dialog_placement.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

std::string& helpFile() {
  static std::string path;
  return path;
}

std::int16_t RunMessageDialog(std::string_view templateName, Window owner, std::string_view text, int helpId) {
  RegisterMessageTemplates();
  // The request can live on the stack because dialog_box returns only after the dialog has closed.
  MessageRequest request{std::string(text), helpId};
  return static_cast<std::int16_t>(dialog_box(templateName, owner, MSGHILFEBOX, reinterpret_cast<LParam>(&request)));
}

}  // namespace

void SetHelpFilePath(std::string_view path) { helpFile() = std::string(path); }
const std::string& HelpFilePath() { return helpFile(); }

std::int16_t ShowNotice(settings::UiLanguage language, Window owner, std::string_view text, int helpId) {
  return RunMessageDialog(language == settings::UiLanguage::german ? "MSGBOX" : "MSGBOXE", owner, text, helpId);
}

std::int16_t AskYesNo(settings::UiLanguage language, Window owner, std::string_view text, int helpId) {
  return RunMessageDialog(language == settings::UiLanguage::german ? "MSGBOXYESNO" : "MSGBOXYESNOE", owner, text,
                          helpId);
}

LResult MSGHILFEBOX(Window dialog, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmInitDialog: {
      const auto* request = reinterpret_cast<const MessageRequest*>(value);
      // The request's address comes with this message alone, so the topic is stored with the
      // window for the Help button to read later.
      set_user_data(dialog, request->helpId);
      subclass_dialog_3d(dialog);
      set_dialog_item_text(dialog, kMessageTextId, request->text);
      CentreOnScreen(dialog);
      if (request->helpId == kNoHelp) enable_window(dialog_item(dialog, kHelpButtonId), false);
      return 1;
    }
    case kWmCommand:
      switch (word) {
        case kIdOk:
          end_dialog(dialog, 1);
          return 1;
        // Escape and the caption's close box also arrive as this id, even in a notice, which has
        // no Cancel button.
        case kIdCancel:
          end_dialog(dialog, 0);
          return 1;
        case kHelpButtonId: {
          const int helpId = static_cast<int>(user_data(dialog));
          show_help(dialog, HelpFilePath(), helpId == kPopupHelpTopic ? HelpCommand::popup : HelpCommand::context,
                    helpId);
          return 1;
        }
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace parlino::ui
