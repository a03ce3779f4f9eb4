/*
 * Builds the two lookup-window templates at compile time from one control list and two sets of
 * texts, and hands them to the dialog system by name. Controls lays out every control once, so a
 * moved or added control changes both languages together. RegisterLookupTemplates has to run
 * before a window is made with the name that LookupTemplateName returns, because the creation
 * looks the template up by that name.
 */
#include "parlino/ui/lookup_templates.h"

#include "parlino/ui/lookup_ids.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

// kWsVisible shows the modeless window as part of its creation; CreateDictionaryDialog makes no
// separate call to show it.
constexpr std::uint32_t kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kWsVisible;
constexpr std::uint32_t kField = kEsLeft | kEsAutoHScroll | kWsBorder | kWsTabStop;
// Owner drawing makes the list ask its parent for row height and painting, and
// kLbsWantKeyboardInput sends its keys there too. kLbsNoIntegralHeight keeps the box at the
// template's height instead of shrinking it to whole rows.
constexpr std::uint32_t kList =
    kLbsOwnerDrawFixed | kLbsNotify | kLbsWantKeyboardInput | kLbsNoIntegralHeight | kWsBorder | kWsTabStop;
constexpr std::uint32_t kPane = kEsMultiline | kEsAutoVScroll | kEsAutoHScroll | kEsNoHideSel | kWsBorder | kWsTabStop;
constexpr std::uint32_t kLabel = kSsLeft;
constexpr std::uint32_t kGroup = kBsGroupBox;
constexpr std::uint32_t kPush = kBsPushButton | kWsTabStop;
constexpr std::uint32_t kDefault = kBsDefPushButton | kWsTabStop;
constexpr std::uint32_t kPicture = kBsOwnerDraw;

// Texts: German, English.
struct Texts {
  // The texts below are given by position, so a member moved here without them puts a text on the
  // wrong control and still compiles.
  std::string_view keyword, entry, translate, copy, insert, lookUp, help, close, cursor;
};
constexpr Texts kGerman{"&Stichwort:", "&Wörterbucheintrag:", "&Übersetzen", "&Kopieren", "&Einfügen", "&Nachschlagen",
                        "&Hilfe",      "&Schließen",          "Textmarke"};
constexpr Texts kEnglish{"&Keyword:", "&Dictionary:", "&Translate", "&Copy", "&Insert",
                         "&Look up",  "&Help",        "C&lose",     "Cursor"};

// Owner-drawn buttons take their bitmaps' sizes at initialisation; the template gives them
// a place only.
constexpr DialogUnits At(int x, int y) { return {x, y, 8, 8}; }

// The array order is also the tab order. Controls with id -1 are never addressed by code. The
// right-hand buttons stand 16 units apart (59, 75, 91, 107); the last ends at 146 + 14 = 160,
// level with the big group box at 1 + 159.
constexpr auto Controls(const Texts& t) {
  return std::to_array<ControlTemplate>({
      {-1, kButtonClass, "", kGroup, {4, 1, 297, 159}},
      {-1, kStaticClass, t.keyword, kLabel, {18, 8, 48, 8}},
      {kLanguagePicture, kButtonClass, "", kPicture, At(8, 9)},
      {kKeywordField, kEditClass, "", kField, {8, 18, 92, 12}},
      {kKeywordList, kListBoxClass, "", kList, {8, 34, 80, 121}},
      {kListScrollBar, kScrollBarClass, "", kSbsVert, {91, 33, 9, 123}},
      {kVersionButton, kButtonClass, "", kPicture | kWsTabStop, At(104, 7)},
      {kSaveButton, kButtonClass, "", kPicture | kWsTabStop, At(115, 7)},
      {kAddButton, kButtonClass, "", kPicture | kWsTabStop, At(126, 7)},
      {kEntryLabel, kStaticClass, t.entry, kLabel, {137, 8, 163, 8}},
      {kEntryPane, kEditClass, "", kPane, {104, 18, 194, 137}},
      {-1, kButtonClass, t.cursor, kGroup, {307, 1, 54, 50}},
      {kMoveUpButton, kButtonClass, "", kPicture | kWsTabStop, At(328, 12)},
      {kMoveLeftButton, kButtonClass, "", kPicture | kWsTabStop, At(316, 24)},
      {kMoveRightButton, kButtonClass, "", kPicture | kWsTabStop, At(341, 24)},
      {kMoveDownButton, kButtonClass, "", kPicture | kWsTabStop, At(328, 37)},
      {kTranslateButton, kButtonClass, t.translate, kPush, {306, 59, 56, 14}},
      {kCopyButton, kButtonClass, t.copy, kPush, {306, 75, 56, 14}},
      {kInsertButton, kButtonClass, t.insert, kPush, {306, 91, 56, 14}},
      {kLookUpButton, kButtonClass, t.lookUp, kDefault, {306, 107, 56, 14}},
      {kLookupHelpButton, kButtonClass, t.help, kPush, {306, 130, 56, 14}},
      {kCloseButton, kButtonClass, t.close, kPush, {306, 146, 56, 14}},
  });
}

constexpr auto kGermanControls = Controls(kGerman);
constexpr auto kEnglishControls = Controls(kEnglish);
constexpr DialogUnits kPlace{22, 17, 367, 168};

// Dialog units scale with the font, so another face or size here resizes the window and every
// control in it.
constexpr DialogTemplate kTemplates[] = {
    {kDialogDeutsch, kDialogStyle, kPlace, "Parlino", 8, "Helv", kGermanControls},
    {kDialogEnglish, kDialogStyle, kPlace, "Parlino", 8, "Helv", kEnglishControls},
};

}  // namespace

void RegisterLookupTemplates() {
  for (const DialogTemplate& dialog : kTemplates) register_dialog_template(dialog);
}

std::string_view LookupTemplateName(settings::UiLanguage language) {
  return language == settings::UiLanguage::english ? kDialogEnglish : kDialogDeutsch;
}

}  // namespace parlino::ui
