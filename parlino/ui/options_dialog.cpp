/*
 * Shows and stores three settings: the German and English language names and the path of the
 * translation list. RunOptionsDialog registers both templates and runs the one for the interface
 * language; OPTIONEN lets Initialise fill the fields from the settings and writes them back on OK.
 * Nothing is written before OK, so leaving by Cancel needs no undoing. The help file is the one
 * set through SetHelpFilePath, which must have happened before Help is pressed.
 */
#include "parlino/ui/options_dialog.h"

#include "parlino/host/host_settings.h"
#include "parlino/ui/message_dialogs.h"
#include "parlino/ui/window_settings.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

constexpr int kOptionsHelpTopic = 120;
constexpr std::size_t kNameLimit = 80;   // at most 79 characters
constexpr std::size_t kPathLimit = 120;  // at most 119 characters

constexpr std::uint32_t kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame;
constexpr std::uint32_t kEdit = kEsLeft | kEsAutoHScroll | kWsBorder | kWsTabStop;
constexpr std::uint32_t kPush = kBsPushButton | kWsTabStop;

// Filled by position. The members german and english are the labels of the two name fields, not
// texts by language: the German dialog has "Deutsch:" and "Englisch:" there.
struct Texts {
  std::string_view group, fileName, german, english, help, close;
};

// Help has the same id as in the message dialogs, and Close has the Cancel id, so that Escape and
// the button take the same branch.
constexpr auto Controls(const Texts& t) {
  return std::to_array<ControlTemplate>({
      {-1, kButtonClass, t.group, kBsGroupBox, {3, 3, 186, 35}},
      {-1, kStaticClass, t.fileName, kSsLeft, {9, 19, 36, 8}},
      {kTranslateFileEdit, kEditClass, "", kEdit, {50, 17, 133, 12}},
      {-1, kButtonClass, "Thesaurus/Speller", kBsGroupBox, {3, 44, 128, 48}},
      {-1, kStaticClass, t.german, kSsLeft, {13, 58, 32, 10}},
      {kGermanNameEdit, kEditClass, "", kEdit, {55, 57, 71, 12}},
      {-1, kStaticClass, t.english, kSsLeft, {13, 74, 32, 9}},
      {kEnglishNameEdit, kEditClass, "", kEdit, {55, 73, 71, 12}},
      {kHelpButtonId, kButtonClass, t.help, kPush, {139, 43, 50, 14}},
      {kIdCancel, kButtonClass, t.close, kPush, {139, 62, 50, 14}},
      {kIdOk, kButtonClass, "OK", kBsDefPushButton | kWsTabStop, {139, 78, 50, 14}},
  });
}

// The Texts object is a temporary, but its views point to string literals, so the texts in the
// array stay valid.
constexpr auto kGermanControls =
    Controls({"Übersetzungsliste", "Dateiname:", "Deutsch:", "Englisch:", "&Hilfe", "Abbruch"});
constexpr auto kEnglishControls = Controls({"Translation file", "File name:", "German:", "English:", "&Help", "Close"});
constexpr DialogUnits kPlace{40, 40, 194, 98};
constexpr DialogTemplate kOptionen{"Optionen", kDialogStyle, kPlace, "Optionen", 8, "MS Sans Serif", kGermanControls};
constexpr DialogTemplate kOptions{"Options", kDialogStyle, kPlace, "Options", 8, "MS Sans Serif", kEnglishControls};

// Places the dialog by its client size and keeps its frame size: on an 800 x 600 screen a 300 x
// 200 client area gives left 400 - 150 = 250 and top 300 - 100 = 200.
void CentreOnScreen(Window dialog) {
  const Rect frame = window_rect(dialog);
  const Rect client = client_rect(dialog);
  const Size screen = screen_size();
  const int left = screen.width / 2 - client.width() / 2;
  const int top = screen.height / 2 - client.height() / 2;
  move_window(dialog, {left, top, left + frame.width(), top + frame.height()});
}

void Initialise(Window dialog) {
  if (!host::ReadCtl3dOff()) subclass_dialog_3d(dialog);
  CentreOnScreen(dialog);
  set_dialog_item_text(dialog, kEnglishNameEdit,
                       settings::ReadSetting(settings::kSettingsSection, ui::kKeySynonymeEnglish, "English (US)",
                                             settings::kShortLimit));
  set_dialog_item_text(
      dialog, kGermanNameEdit,
      settings::ReadSetting(settings::kSettingsSection, ui::kKeySynonymeGerman, "Deutsch", settings::kShortLimit));
  std::string list = ui::ReadTranslateFile(ui::kTranslateViewLimit);
  // The test is for the setting's presence, not for an empty path: a stored empty path is shown
  // empty, and only a missing setting gets the suggestion. A dictionary directory of C:\DICT gives
  // C:\DICT\tralate.txt.
  if (!settings::SettingPresent(settings::kSettingsSection, ui::kKeyTranslateFile)) {
    list = settings::ReadDictionaryDirectory(settings::kShortLimit) + "\\tralate.txt";
  }
  set_dialog_item_text(dialog, kTranslateFileEdit, list);
}

}  // namespace

// Returns 1 for what it has dealt with and 0 to leave the message to the dialog manager. The two
// end_dialog values become the result of RunOptionsDialog.
LResult OPTIONEN(Window dialog, Message message, WParam word, LParam) {
  if (message == kWmInitDialog) {
    Initialise(dialog);
    return 1;
  }
  if (message != kWmCommand) return 0;
  switch (word) {
    case kIdOk:
      // All three fields are written, edited or not, so a path that was only suggested becomes a
      // stored setting after OK. The limits cut longer input, and the path is not checked here.
      ui::WriteSynonymeGerman(dialog_item_text(dialog, kGermanNameEdit, kNameLimit));
      ui::WriteSynonymeEnglish(dialog_item_text(dialog, kEnglishNameEdit, kNameLimit));
      ui::WriteTranslateFile(dialog_item_text(dialog, kTranslateFileEdit, kPathLimit));
      end_dialog(dialog, 1);
      return 1;
    case kIdCancel:
      end_dialog(dialog, 0);
      return 1;
    case kHelpButtonId:
      // Help leaves the dialog open with its fields untouched.
      show_help(dialog, HelpFilePath(), HelpCommand::context, kOptionsHelpTopic);
      return 1;
    default:
      return 0;
  }
}

// The names passed to dialog_box must match those in kOptionen and kOptions. Any language but
// English gets the German dialog.
LResult RunOptionsDialog(Window owner, settings::UiLanguage language) {
  register_dialog_template(kOptionen);
  register_dialog_template(kOptions);
  return dialog_box(language == settings::UiLanguage::english ? "Options" : "Optionen", owner, OPTIONEN);
}

}  // namespace parlino::ui
