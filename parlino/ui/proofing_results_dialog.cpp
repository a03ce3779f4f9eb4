/*
 * Shows the answers of a proofing search and hands a chosen one back to the lookup window.
 * ProofingSearch registers the two templates, picks one by language and opens it modally with the
 * address of its ProofingResults. Initialise stores that address in shown, the command handler
 * reads from it, and the destroy message clears it. List rows and answer slots share one
 * numbering, so a row number is enough to get back to an answer.
 */
#include "parlino/ui/proofing_results_dialog.h"

#include <array>
#include <optional>
#include <string>

#include "parlino/host/host_settings.h"
#include "parlino/ui/dialog_placement.h"
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/proofing_search.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;

constexpr int kDropBelowCentre = 50;

constexpr std::uint32_t kDialogStyle = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame;
// There is no sort style here: rows must stay in the order they are added, because SelectedAnswer
// takes the row number as the slot number.
constexpr std::uint32_t kAnswers =
    kLbsNotify | kLbsNoIntegralHeight | kLbsDisableNoScroll | kWsVScroll | kWsBorder | kWsTabStop;
constexpr std::uint32_t kPush = kBsPushButton | kWsTabStop;

struct Texts {
  std::string_view restart, lookUp, help, close, present;
};

// Close has the id kIdCancel, so the button and Escape run the same branch in Command. The frame
// and the legend have -1 because no code addresses them.
constexpr auto Controls(const Texts& t) {
  return std::to_array<ControlTemplate>({
      {kAnswerList, kListBoxClass, "", kAnswers, {7, 9, 105, 96}},
      {kRestartButton, kButtonClass, t.restart, kPush, {121, 44, 54, 14}},
      {kLookUpAnswerButton, kButtonClass, t.lookUp, kPush, {121, 60, 54, 14}},
      {kProofingHelpButton, kButtonClass, t.help, kPush, {121, 80, 54, 14}},
      {kIdCancel, kButtonClass, t.close, kBsDefPushButton | kWsTabStop, {121, 96, 54, 14}},
      {-1, kButtonClass, "", kBsGroupBox, {2, 0, 114, 110}},
      {-1, kStaticClass, t.present, kSsLeft, {125, 4, 52, 10}},
  });
}

constexpr auto kGermanControls = Controls({"&Suchwort", "&Nachschlagen", "&Hilfe", "&Schließen", "» = vorhanden"});
constexpr auto kEnglishControls = Controls({"&Restart", "&Look up", "&Help", "&Close", "» = is present"});
constexpr DialogUnits kPlace{0, 0, 181, 115};
constexpr DialogTemplate kSynonyme{"Synonyme", kDialogStyle, kPlace, "Synonyme", 8, "MS Sans Serif", kGermanControls};
constexpr DialogTemplate kSynonyms{"Synonyms", kDialogStyle, kPlace, "Synonyms", 8, "MS Sans Serif", kEnglishControls};

// The results of the dialog on screen (one at a time: it is modal).
ProofingResults* shown = nullptr;

// The label ends in an open bracket, which Initialise closes after the word. The default covers
// 'R' and any unknown letter, as ToolOfKind does.
std::string_view KindLabel(char kind) {
  switch (kind) {
    case 'A':
      return ByLanguage("Anagramme[", "Anagrams[");
    case 'S':
      return ByLanguage("Synonyme[", "Synonyms[");
    case 'W':
      return ByLanguage("Wildcardsuche[", "Wildcards[");
    default:
      return ByLanguage("Rechtschreibung[", "Spelling[");
  }
}

void Initialise(Window dialog, ProofingResults& results) {
  shown = &results;
  enable_window(dialog_item(dialog, kProofingHelpButton), false);
  // Kind 'S' with the word house gives "Synonyms[house]" in English.
  set_window_text(dialog, std::string(KindLabel(results.kind)) + results.word + "]");
  if (!host::ReadCtl3dOff()) subclass_dialog_3d(dialog);
  for (std::size_t slot = 0; slot < kProofingSlots; ++slot) {
    const std::string answer = results.Answer(slot);
    // The first empty slot ends the list. Skipping it and going on would shift the later rows
    // against their slots, and SelectedAnswer would return the wrong word.
    if (answer.empty()) break;
    // The mark is kept in byte 0 of the slot, apart from the answer, and is put in front of the
    // text for display only.
    results.Mark(slot) = Lookup().engine().KeywordExists(answer) ? kKeywordMark : ' ';
    const std::string item = static_cast<char>(results.Mark(slot)) + answer;
    send_dialog_item_message(dialog, kAnswerList, kLbAddString, 0, reinterpret_cast<LParam>(item.c_str()));
  }
  CentreOnScreen(dialog);
  const Rect place = window_rect(dialog);
  move_window(dialog, {place.left, place.top + kDropBelowCentre, place.right, place.bottom + kDropBelowCentre});
}

// The selected answer without its mark; nullopt when nothing is selected.
std::optional<std::string> SelectedAnswer(Window dialog) {
  const LResult row = send_dialog_item_message(dialog, kAnswerList, kLbGetCurSel);
  // A negative row means no selection; the upper bound keeps the slot inside the area.
  if (row < 0 || static_cast<std::size_t>(row) >= kProofingSlots) return std::nullopt;
  return shown->Answer(static_cast<std::size_t>(row));
}

LResult Command(Window dialog, int id, std::uint16_t notification) {
  switch (id) {
    case kIdOk:
    case kIdCancel:
      // Closing leaves a word in the keyword field either way: the selected answer, or the
      // searched word when no row is selected.
      set_dialog_item_text(Lookup().window, kKeywordField, SelectedAnswer(dialog).value_or(shown->word));
      end_dialog(dialog, 1);
      return 1;
    case kRestartButton:
      LookUpWord(shown->word);
      return 1;
    case kLookUpAnswerButton:
      if (const std::optional<std::string> answer = SelectedAnswer(dialog)) {
        LookUpWord(*answer);
        end_dialog(dialog, 1);
      } else {
        LookupNotice("Es wurde kein Eintrag selektiert!", "Please select an area!", dialog);
      }
      return 0;
    case kAnswerList:
      // Moving the selection is enough to look an answer up, and the dialog stays open for the
      // next one.
      if (notification == kLbnSelChange || notification == kLbnDblClk) {
        if (const std::optional<std::string> answer = SelectedAnswer(dialog)) LookUpWord(*answer);
      }
      return 1;
    case kProofingHelpButton:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void RegisterProofingTemplates() {
  register_dialog_template(kSynonyme);
  register_dialog_template(kSynonyms);
}

std::string_view ProofingTemplateName(settings::UiLanguage language) {
  return language == settings::UiLanguage::english ? kSynonyms.name : kSynonyme.name;
}

LResult CALLGETTOLLSSYNONYME(Window dialog, Message message, WParam word, LParam value) {
  switch (message) {
    case kWmInitDialog:
      Initialise(dialog, *reinterpret_cast<ProofingResults*>(value));
      return 1;
    case kWmCommand:
      // The id arrives in the word parameter, the notification in the high word of the long one.
      return Command(dialog, static_cast<int>(word), high_word(value));
    case kWmDestroy:
      // The results are a local of ProofingSearch, so the pointer must not outlast the dialog.
      shown = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace parlino::ui
