// Host commands of the proofing tools: the thesaurus (32913) and the speller's searches (32912)
// fill the caller's string array with their answers and answer how many they wrote.
#include "wordhost/host_call.h"
#include "wordhost/host_command_ids.h"
#include "wordhost/host_commands.h"
#include "wordhost/proofing_language.h"
#include "wordhost/proofing_tools.h"

namespace wordhost {
namespace {

enum SpellerMode : std::int16_t { kSuggestions = 0, kWildcards = 1, kAnagrams = 2 };
// Searches collect more candidates than slots, since answers too long for a slot are dropped.
constexpr std::size_t kCandidates = 1000;

std::int16_t fill(const StringArray& array, const std::vector<std::string>& answers) {
  std::size_t written = 0;
  for (const std::string& answer : answers) {
    if (written == array.elements.size()) break;
    if (answer.size() > array.element_size) continue;
    platform::write_far_string(array.elements[written++], array.element_size, answer);
  }
  return static_cast<std::int16_t>(written);
}

}  // namespace

std::int16_t HostCommands::proofing_command(HostCall& call) {
  call.expect_dialog_options(0);
  const bool thesaurus = call.command() == kThesaurus;
  call.expect_count(thesaurus ? 3 : 5);
  StringArray results = call.string_array_arg(0);
  std::string word = call.string_arg(1);
  std::string language = call.string_arg(2);
  std::int16_t mode = kSuggestions;
  if (!thesaurus) {
    call.string_arg(3);
    mode = call.short_arg(4);
    if (mode != kSuggestions && mode != kWildcards && mode != kAnagrams) return kBadValue;
  }
  call.expect_short_result();
  std::optional<std::string> dictionary = dictionary_for_language(language);
  if (!dictionary) return kUnknownLanguage;
  const LanguageTools* tools = proofing_.tools(*dictionary);
  if (tools == nullptr) return kProofingUnavailable;
  std::vector<std::string> answers;
  if (thesaurus)
    answers = tools->synonyms(word);
  else if (mode == kSuggestions)
    answers = tools->suggestions(word);
  else if (mode == kWildcards)
    answers = tools->forms().wildcard(word, kCandidates);
  else
    answers = tools->forms().anagrams(word, kCandidates);
  call.set_short_result(fill(results, answers));
  return kHostOk;
}

}  // namespace wordhost
