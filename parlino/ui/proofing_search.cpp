/*
 * Runs one proofing search from request to report: the first letter of the kind picks the host's
 * tool, the tool fills the area of a local ProofingResults, and the outcome becomes the result
 * dialog or a notice. The dialog works directly on that local object, which stays alive because
 * the modal dialog_box returns only after the dialog has ended.
 */
#include "parlino/ui/proofing_search.h"

#include <cstring>

#include "parlino/ui/lookup_state.h"
#include "parlino/ui/proofing_results_dialog.h"
#include "parlino/ui/window_settings.h"
#include "platform/ui/dialog.h"

namespace parlino::ui {
namespace {

ProofingTool ToolOfKind(char kind) {
  switch (kind) {
    case 'S':
      return ProofingTool::thesaurus;
    case 'W':
      return ProofingTool::wildcards;
    case 'A':
      return ProofingTool::anagrams;
    default:
      return ProofingTool::suggestions;
  }
}

// "house  " becomes "house"; blanks alone give npos and so an empty string. Leading blanks stay.
std::string WithoutTrailingBlanks(std::string_view word) {
  const std::size_t end = word.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : word.substr(0, end + 1));
}

}  // namespace

// The + 1 steps over the mark. The length is bounded because an answer of 40 bytes has no NUL
// within its slot. The caller must keep slot below kProofingSlots.
std::string ProofingResults::Answer(std::size_t slot) const {
  const char* text = reinterpret_cast<const char*>(area.data() + slot * kProofingSlotSize + 1);
  return std::string(text, strnlen(text, kProofingAnswerSize));
}

int ProofingSearch(platform::ui::Window lookupWindow, std::string_view word, char wordLanguage, std::string_view kind) {
  ProofingResults results;
  results.word = std::string(word);
  results.kind = kind.empty() ? 'R' : kind.front();
  const std::string language = wordLanguage == 'E' ? ReadSynonymeEnglish() : ReadSynonymeGerman();
  // The tool gets the word without trailing blanks, while results.word keeps it as given for the
  // dialog.
  const ProofingAnswer answer =
      AskProofingTool(ToolOfKind(results.kind), results.area, WithoutTrailingBlanks(word), language);
  if (answer.noMemory) {
    LookupNotice("Es konnte kein Speicher reserviert werden.", "Not enough memory!");
    return 0;
  }
  if (answer.host.result != 0) {
    LookupNotice("Zu diesem Begriff ist kein Eintrag vorhanden!",
                 "The thesaurus or speller has no entries for this expression!");
    return 0;
  }
  if (answer.host.value != 0) {
    RegisterProofingTemplates();
    platform::ui::dialog_box(ProofingTemplateName(Lookup().session.language), lookupWindow, CALLGETTOLLSSYNONYME,
                             reinterpret_cast<platform::ui::LParam>(&results));
  } else if (results.kind == 'S') {
    LookupNotice("Zu diesem Begriff sind keine Synonyme vorhanden!",
                 "The Thesaurus has no synonyms for this expression!");
  } else {
    LookupNotice("Zu diesem Begriff wurde nichts gefunden!", "Nothing found for this expression!");
  }
  return 1;
}

}  // namespace parlino::ui
