/*
 * Holds the four message templates, notice and question in German and English, and registers them
 * with the icons they show. The control ids are the contract with MSGHILFEBOX: it fills
 * kMessageTextId at initialisation and turns kIdOk and kIdCancel into the result.
 */
#include "parlino/ui/message_dialogs.h"

#include "parlino/resources/icons/icons.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

// kWsVisible is left out: a modal dialog is shown once its initialisation is done, so the text and
// position are set before it appears.
constexpr std::uint32_t kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame;
// kSsNoPrefix shows an ampersand in a message as it is, instead of underlining the next letter.
constexpr std::uint32_t kText = kSsLeft | kSsNoPrefix;
constexpr std::uint32_t kButton = kBsPushButton | kWsTabStop;
constexpr std::uint32_t kDefault = kBsDefPushButton | kWsTabStop;
constexpr DialogUnits kDialogPlace{40, 40, 220, 76};
constexpr DialogUnits kIcon{8, 8, 20, 20};
constexpr DialogUnits kTextPlace{36, 8, 176, 40};

// For a static control with kSsIcon the text is the name of the icon. The two buttons with their
// gap take 50 + 8 + 50 = 108 of 220 units, which leaves 56 on either side.
constexpr ControlTemplate kNoticeGerman[] = {
    {kMessageTextId, kStaticClass, "", kText, kTextPlace},
    {-1, kStaticClass, "113", kSsIcon, kIcon},
    {kIdOk, kButtonClass, "&OK", kDefault, {56, 56, 50, 14}},
    {kHelpButtonId, kButtonClass, "&Hilfe", kButton, {114, 56, 50, 14}},
};
constexpr ControlTemplate kNoticeEnglish[] = {
    {kMessageTextId, kStaticClass, "", kText, kTextPlace},
    {-1, kStaticClass, "113", kSsIcon, kIcon},
    {kIdOk, kButtonClass, "&OK", kDefault, {56, 56, 50, 14}},
    {kHelpButtonId, kButtonClass, "&Help", kButton, {114, 56, 50, 14}},
};
// No has the Cancel id, so Escape answers the question with No.
constexpr ControlTemplate kQuestionGerman[] = {
    {kMessageTextId, kStaticClass, "", kText, kTextPlace},
    {-1, kStaticClass, "112", kSsIcon, kIcon},
    {kIdOk, kButtonClass, "&Ja", kButton, {28, 56, 50, 14}},
    {kIdCancel, kButtonClass, "&Nein", kButton, {86, 56, 50, 14}},
    {kHelpButtonId, kButtonClass, "&Hilfe", kButton, {144, 56, 50, 14}},
};
constexpr ControlTemplate kQuestionEnglish[] = {
    {kMessageTextId, kStaticClass, "", kText, kTextPlace},
    {-1, kStaticClass, "112", kSsIcon, kIcon},
    {kIdOk, kButtonClass, "&Yes", kButton, {28, 56, 50, 14}},
    {kIdCancel, kButtonClass, "&No", kButton, {86, 56, 50, 14}},
    {kHelpButtonId, kButtonClass, "&Help", kButton, {144, 56, 50, 14}},
};

// ShowNotice and AskYesNo pass these names as literals, so a name changed here has to change there
// as well.
constexpr DialogTemplate kTemplates[] = {
    {"MSGBOX", kDialogStyle, kDialogPlace, "Morvenhal Wörterbuch", 8, "MS Sans Serif", kNoticeGerman},
    {"MSGBOXE", kDialogStyle, kDialogPlace, "Morvenhal dictionary", 8, "MS Sans Serif", kNoticeEnglish},
    {"MSGBOXYESNO", kDialogStyle, kDialogPlace, "Morvenhal Wörterbuch", 8, "MS Sans Serif", kQuestionGerman},
    {"MSGBOXYESNOE", kDialogStyle, kDialogPlace, "Morvenhal dictionary", 8, "MS Sans Serif", kQuestionEnglish},
};

}  // namespace

// RunMessageDialog calls this ahead of each message, so the same icons and templates are
// registered repeatedly.
void RegisterMessageTemplates() {
  parlino::resources::RegisterIcons();
  for (const DialogTemplate& dialog : kTemplates) register_dialog_template(dialog);
}

}  // namespace parlino::ui
