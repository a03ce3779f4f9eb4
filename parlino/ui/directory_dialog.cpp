/*
 * Asks for the dictionary directory in a modal dialog and stores the answer in the settings file.
 * AskForDictionaryDirectory registers both templates, picks one by language and runs SETUP as the
 * dialog procedure until OK or Cancel ends it. The directory itself travels through the settings
 * file: the caller gets 1 or 0 and reads the new value from there.
 */
#include "parlino/ui/directory_dialog.h"

#include "parlino/ui/dialog_placement.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

constexpr std::uint32_t kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame;
// Letters turn to upper case as they are typed, and the text scrolls, so a path may be longer than
// the field is wide.
constexpr std::uint32_t kEditStyle = kWsBorder | kWsTabStop | kEsUppercase | kEsAutoHScroll;

// Both languages use the same control ids and positions, so one dialog procedure serves both; a
// change of layout or id belongs in both lists.
constexpr ControlTemplate kGermanControls[] = {
    {kDirectoryTextId,
     kStaticClass,
     "Die Wörterbuchdateien konnten nicht gefunden werden. Bitte geben Sie das korrekte Verzeichnis ein. Alle "
     "gelieferten Dateien müssen in diesem Verzeichnis sein, damit das Programm korrekt ausgeführt werden kann.",
     kSsLeft,
     {9, 4, 219, 32}},
    {-1, kStaticClass, "Programmverzeichnis:", kSsLeft, {10, 49, 127, 10}},
    {kDirectoryEditId, kEditClass, "", kEditStyle, {15, 60, 146, 12}},
    {kIdCancel, kButtonClass, "&Abbruch", kBsPushButton | kWsTabStop, {175, 41, 50, 14}},
    {kIdOk, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {174, 59, 50, 14}},
};
constexpr ControlTemplate kEnglishControls[] = {
    {kDirectoryTextId,
     kStaticClass,
     "The program could not locate the directory files. Please enter the correct directory name. The program "
     "cannot operate correctly unless all the supplied files are in this directory.",
     kSsLeft,
     {9, 4, 219, 32}},
    {-1, kStaticClass, "directory of the program:", kSsLeft, {10, 49, 127, 10}},
    {kDirectoryEditId, kEditClass, "", kEditStyle, {15, 60, 146, 12}},
    {kIdCancel, kButtonClass, "&Cancel", kBsPushButton | kWsTabStop, {175, 41, 50, 14}},
    {kIdOk, kButtonClass, "&OK", kBsDefPushButton | kWsTabStop, {174, 59, 50, 14}},
};
// AskForDictionaryDirectory selects a template by these names, so they must match the strings
// there.
constexpr DialogTemplate kTemplates[] = {
    {"Setup", kDialogStyle, {100, 100, 231, 75}, "Setup Wörterbuch", 8, "MS Sans Serif", kGermanControls},
    {"SetupE", kDialogStyle, {100, 100, 231, 75}, "Setup dictionary", 8, "MS Sans Serif", kEnglishControls},
};

// The directory to propose: the setting's, else the host's settings directory without its
// trailing backslash followed by "\PARLINO", else nothing.
std::string ProposedDirectory() {
  // A configured directory wins even if the files were not found in it, so the user can correct it
  // instead of typing it again.
  const std::string configured =
      settings::ReadSetting(settings::kSettingsSection, settings::kKeyDictionaryDirectory, "", settings::kShortLimit);
  if (!configured.empty()) return configured;
  std::string hostDirectory = settings::ReadIniPath(settings::kShortLimit);
  if (hostDirectory.empty()) return {};
  // "C:\WINWORD\" and "C:\WINWORD" thus both give "C:\WINWORD\PARLINO".
  if (hostDirectory.back() == '\\') hostDirectory.pop_back();
  return hostDirectory + "\\PARLINO";
}

}  // namespace

void RegisterDirectoryTemplates() {
  for (const DialogTemplate& dialog : kTemplates) register_dialog_template(dialog);
}

std::int16_t AskForDictionaryDirectory(settings::UiLanguage language, Window owner) {
  // The templates have to be registered before dialog_box looks one up by name.
  RegisterDirectoryTemplates();
  return static_cast<std::int16_t>(
      dialog_box(language == settings::UiLanguage::english ? "SetupE" : "Setup", owner, SETUP));
}

LResult SETUP(Window dialog, Message message, WParam word, LParam) {
  switch (message) {
    case kWmInitDialog:
      subclass_dialog_3d(dialog);
      CentreOnScreen(dialog);
      set_topmost(dialog, true);
      set_dialog_item_text(dialog, kDirectoryEditId, ProposedDirectory());
      set_focus(dialog_item(dialog, kDirectoryEditId));
      // 0 tells the dialog manager to keep the focus set above; another value would let it choose
      // the control itself.
      return 0;
    case kWmCommand:
      if (word == kIdOk) {
        // Stored before the dialog ends, so the text is read while the edit field still exists and
        // a caller that gets 1 finds the new directory in the settings.
        settings::WriteDictionaryDirectory(dialog_item_text(dialog, kDirectoryEditId, kStoredDirectoryLength + 1));
        end_dialog(dialog, 1);
        return 1;
      }
      if (word == kIdCancel) {
        // Cancel leaves the stored directory untouched.
        end_dialog(dialog, 0);
        return 1;
      }
      // 0 leaves other commands to the default handling of dialogs.
      return 0;
    default:
      return 0;
  }
}

}  // namespace parlino::ui
