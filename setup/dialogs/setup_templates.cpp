// The dialog templates, one layout each with its German and English texts.
#include <array>

#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "setup/core/setup_shell.h"
#include "setup/dialogs/setup_resources.h"

namespace setup::dialogs {
namespace {

using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;
using platform::ui::kButtonClass;
using platform::ui::kEditClass;
using platform::ui::kStaticClass;
namespace ui = platform::ui;

// kDsSetFont makes the point size and face given in each template count. kWsVisible is not among
// the styles, so a modeless dialog made from these templates has to be shown by its creator.
constexpr std::uint32_t kDialogStyle =
    ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu | ui::kDsModalFrame | ui::kDsSetFont;
constexpr std::uint32_t kButton = ui::kBsPushButton | ui::kWsTabStop;
constexpr std::uint32_t kDefaultButton = ui::kBsDefPushButton | ui::kWsTabStop;
// Help starts out disabled in every layout that has it, and the tests check this on four of the
// dialogs.
constexpr std::uint32_t kHelpButton = ui::kBsPushButton | ui::kWsTabStop | ui::kWsDisabled;
constexpr std::uint32_t kGroup = ui::kBsGroupBox;
constexpr std::uint32_t kText = ui::kSsLeft;
// For paths and disk labels: the text stays on one line instead of wrapping at spaces, and an
// ampersand in a directory name is shown as it is rather than underlining the next letter.
constexpr std::uint32_t kPathText = ui::kSsLeftNoWordWrap | ui::kSsNoPrefix;
constexpr std::uint32_t kIcon = ui::kSsIcon;
constexpr std::string_view kFace = "MS Sans Serif";

// Both texts stand side by side in each layout, so a control cannot be added in one language only.
constexpr std::string_view pick(bool german, std::string_view de, std::string_view en) { return german ? de : en; }

// Takes no language, since this dialog is what asks for it. German is kIdOk and the default
// button, so Return chooses it; English is kIdCancel, the id that Escape sends in a Windows
// dialog. Rectangles are left, top, width and height: the buttons cover 55 to 105 and 125 to 175
// of 230, which leaves 55 on both sides.
constexpr std::array<ControlTemplate, 3> choose_language_controls() {
  return {{
      {kQuestionText, kStaticClass, "", kText, {10, 8, 210, 34}},
      {kIdOk, kButtonClass, "&German", kDefaultButton, {55, 50, 50, 14}},
      {kIdCancel, kButtonClass, "&English", kButton, {125, 50, 50, 14}},
  }};
}

// Controls with id -1 are never looked up by the program; those it fills or reads have an id of
// their own. The text "100" of the icon control is kInstallIconId written as a string, so the two
// must change together. The three buttons are 60 wide with gaps of 15, from 40 to 250 of 260.
constexpr std::array<ControlTemplate, 6> welcome_controls(bool german) {
  return {{
      {-1, kStaticClass, "100", kIcon, {10, 10, 20, 20}},
      {kMainText,
       kStaticClass,
       pick(german, "Willkommen zum Installationsprogramm von Morvenhal Wörterbuch Englisch/Deutsch.",
            "Welcome to the Setup program of the Morvenhal German/English English/German dictionary"),
       kText,
       {40, 10, 210, 18}},
      {-1,
       kStaticClass,
       pick(german,
            "Setup kann keine Systemdateien installieren oder gemeinsam genutzte Dateien aktualisieren, wenn "
            "diese gerade verwendet werden. Bevor Sie fortfahren, sollten Sie alle geöffneten Anwendungen schließen.",
            "Setup cannot install system files or update existing files if these are currently being used. "
            "Please close all other applications before continuing."),
       kText,
       {40, 34, 210, 42}},
      {kIdOk, kButtonClass, "OK", kDefaultButton, {40, 86, 60, 14}},
      {kIdQuit, kButtonClass, pick(german, "Setup &beenden", "Quit Setup"), kButton, {115, 86, 60, 14}},
      {kIdHelp, kButtonClass, pick(german, "&Hilfe", "&Help"), kHelpButton, {190, 86, 60, 14}},
  }};
}

// The group box is only a frame and holds nothing: the edit field is placed inside it by its
// numbers, 18 to 242 across within 10 to 250 and 76 to 88 down within 64 to 94. Moving one means
// moving the other. kEsUppercase turns the path into capitals, so what is read back can differ in
// case from what was put in, and kEsAutoHScroll lets a path longer than the field be typed.
constexpr std::array<ControlTemplate, 8> directory_controls(bool german) {
  return {{
      {kMainText,
       kStaticClass,
       pick(german, "Setup installiert das Wörterbuch im angegebenen Zielverzeichnis.",
            "Setup is installing the dictionary in the specified directory."),
       kText,
       {10, 8, 240, 10}},
      {-1,
       kStaticClass,
       pick(german, "Klicken Sie auf \"OK\", um das Wörterbuch in das unten angegebene Verzeichnis zu installieren.",
            "Click \"OK\" to install the dictionary in the directory given below."),
       kText,
       {10, 24, 240, 18}},
      {-1,
       kStaticClass,
       pick(german, "Um es in ein anderes Verzeichnis zu installieren, geben Sie dessen Pfad ein.",
            "To install it in another directory, type the directory's path."),
       kText,
       {10, 44, 240, 18}},
      {-1, kButtonClass, pick(german, "Verzeichnis:", "Directory:"), kGroup, {10, 64, 240, 30}},
      {kDirectoryEdit,
       kEditClass,
       "",
       ui::kWsBorder | ui::kWsTabStop | ui::kEsUppercase | ui::kEsAutoHScroll,
       {18, 76, 224, 12}},
      {kIdOk, kButtonClass, "OK", kDefaultButton, {40, 102, 60, 14}},
      {kIdQuit, kButtonClass, pick(german, "Setup &beenden", "Quit Setup"), kButton, {115, 102, 60, 14}},
      {kIdHelp, kButtonClass, pick(german, "&Hilfe", "&Help"), kHelpButton, {190, 102, 60, 14}},
  }};
}

// Both paths are static texts, left empty here and filled at run time; at this point the user can
// only confirm or quit. Each lies in its own group box, the source in 38 to 64 and the destination
// in 68 to 94.
constexpr std::array<ControlTemplate, 8> copy_controls(bool german) {
  return {{
      {kMainText,
       kStaticClass,
       pick(german,
            "Drücken Sie \"OK\" um die Komponenten des Programmes zu entpacken und in die entsprechenden "
            "Verzeichnisse zu kopieren.",
            "Click \"OK\" to unpack the program files and copy them to the appropriate directories."),
       kText,
       {10, 8, 240, 26}},
      {-1, kButtonClass, pick(german, "Ausgangs-Verzeichnis", "Start directory"), kGroup, {10, 38, 240, 26}},
      {kSourceText, kStaticClass, "", kPathText, {18, 50, 224, 9}},
      {-1, kButtonClass, pick(german, "Ziel-Verzeichnis:", "Installation directory"), kGroup, {10, 68, 240, 26}},
      {kDestinationText, kStaticClass, "", kPathText, {18, 80, 224, 9}},
      {kIdOk, kButtonClass, "OK", kDefaultButton, {40, 102, 60, 14}},
      {kIdQuit, kButtonClass, pick(german, "Setup &beenden", "Quit Setup"), kButton, {115, 102, 60, 14}},
      {kIdHelp, kButtonClass, pick(german, "&Hilfe", "&Help"), kHelpButton, {190, 102, 60, 14}},
  }};
}

// The icon text "101" is kDiskIconId as a string. The label given here is only a start value,
// which the disk prompt replaces with the label of the disk it wants. The edit field has no
// kEsUppercase, unlike the one for the destination, so a typed path keeps its case. The second
// button is kIdCancel, not kIdQuit, which makes Escape the same as a click on it.
constexpr std::array<ControlTemplate, 7> disk_prompt_controls(bool german) {
  return {{
      {-1, kStaticClass, "101", kIcon, {10, 10, 20, 20}},
      {110,
       kStaticClass,
       pick(german,
            "Bitte legen Sie die Diskette mit folgender Beschriftung ein:", "Please insert the diskette labelled"),
       kText,
       {40, 10, 190, 18}},
      {kDiskLabelText, kStaticClass, "PARLINO 1/1", kPathText, {40, 30, 190, 9}},
      {kDiskDirectoryEdit, kEditClass, "", ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll, {40, 44, 190, 12}},
      {kIdOk, kButtonClass, "&Ok", kDefaultButton, {40, 64, 55, 14}},
      {kIdCancel, kButtonClass, pick(german, "&Abbruch", "&Cancel"), kButton, {107, 64, 55, 14}},
      {kIdHelp, kButtonClass, pick(german, "&Hilfe", "&Help"), kHelpButton, {175, 64, 55, 14}},
  }};
}

// MSGHILFEBOX serves this layout as well as the language question, which is why both use
// kQuestionText for the text and why the procedure also answers kIdCancel, for which there is no
// button here.
constexpr std::array<ControlTemplate, 3> message_controls(bool german) {
  return {{
      {kQuestionText, kStaticClass, "", kText, {10, 6, 230, 58}},
      {kIdOk, kButtonClass, "&OK", kDefaultButton, {65, 70, 50, 14}},
      {kIdHelp, kButtonClass, pick(german, "&Hilfe", "&Help"), kHelpButton, {135, 70, 50, 14}},
  }};
}

// Every layout is computed at compile time into a named constant that lasts for the whole run, so
// the table below can refer to arrays of different lengths, from 3 to 8 controls.
constexpr auto kChooseLanguage = choose_language_controls();
constexpr auto kWelcomeGerman = welcome_controls(true);
constexpr auto kWelcomeEnglish = welcome_controls(false);
constexpr auto kDirectoryGerman = directory_controls(true);
constexpr auto kDirectoryEnglish = directory_controls(false);
constexpr auto kCopyGerman = copy_controls(true);
constexpr auto kCopyEnglish = copy_controls(false);
constexpr auto kDiskGerman = disk_prompt_controls(true);
constexpr auto kDiskEnglish = disk_prompt_controls(false);
constexpr auto kMessageGerman = message_controls(true);
constexpr auto kMessageEnglish = message_controls(false);

// The names must match those in template_name letter for letter, including the three Ts of
// DISKETTTEWECHSEL. The captions matter too, because the test script finds dialogs by them: the
// German welcome dialog has a hyphen before Setup, the directory and copy dialogs do not, and in
// English all three share one caption. Each height leaves 8 units below the buttons, for example
// 102 + 14 = 116 of 124.
constexpr DialogTemplate kTemplates[] = {
    {"CHOOSELANG", kDialogStyle, {0, 0, 230, 72}, "Morvenhal Wörterbuch/Dictionary", 8, kFace, kChooseLanguage},
    {"SETUP", kDialogStyle, {0, 0, 260, 108}, "Morvenhal Wörterbuch-Setup", 8, kFace, kWelcomeGerman},
    {"SETUPENG", kDialogStyle, {0, 0, 260, 108}, "Morvenhal Dictionary Setup", 8, kFace, kWelcomeEnglish},
    {"MAINSETUP", kDialogStyle, {0, 0, 260, 124}, "Morvenhal Wörterbuch Setup", 8, kFace, kDirectoryGerman},
    {"MAINSETUPENG", kDialogStyle, {0, 0, 260, 124}, "Morvenhal Dictionary Setup", 8, kFace, kDirectoryEnglish},
    {"COPYSETUP", kDialogStyle, {0, 0, 260, 124}, "Morvenhal Wörterbuch Setup", 8, kFace, kCopyGerman},
    {"COPYSETUPENG", kDialogStyle, {0, 0, 260, 124}, "Morvenhal Dictionary Setup", 8, kFace, kCopyEnglish},
    {"DISKETTTEWECHSEL", kDialogStyle, {0, 0, 240, 86}, "Diskettenanforderung", 8, kFace, kDiskGerman},
    {"DISKETTTEWECHSELENG", kDialogStyle, {0, 0, 240, 86}, "Disks", 8, kFace, kDiskEnglish},
    {"MSGBOX", kDialogStyle, {0, 0, 250, 92}, "Morvenhal Wörterbuch", 8, kFace, kMessageGerman},
    {"MSGBOXENG", kDialogStyle, {0, 0, 250, 92}, "Morvenhal Dictionary", 8, kFace, kMessageEnglish},
};

}  // namespace

std::string_view template_name(SetupDialog dialog, SetupLanguage language) {
  // A language other than German gets the English template.
  const bool german = language == SetupLanguage::german;
  // There is no default case, so a compiler can warn when a new dialog has no name here.
  switch (dialog) {
    case SetupDialog::choose_language:
      return "CHOOSELANG";
    case SetupDialog::welcome:
      return german ? "SETUP" : "SETUPENG";
    case SetupDialog::directory:
      return german ? "MAINSETUP" : "MAINSETUPENG";
    case SetupDialog::copy:
      return german ? "COPYSETUP" : "COPYSETUPENG";
    case SetupDialog::disk_prompt:
      return german ? "DISKETTTEWECHSEL" : "DISKETTTEWECHSELENG";
    case SetupDialog::message:
      return german ? "MSGBOX" : "MSGBOXENG";
  }
  // Reached only with a number that is none of the enumerators.
  return {};
}

// Has to run before the first dialog opens, since dialogs are opened by template name.
void register_setup_templates() {
  for (const DialogTemplate& dialog : kTemplates) platform::ui::register_dialog_template(dialog);
}

}  // namespace setup::dialogs
