/*
 * Opens the speller, thesaurus and word forms of a dictionary together and answers word queries
 * from them. A word arrives as cp1252, goes to the libraries as UTF-8, and the answers come back
 * through one filter that converts them and drops the word itself. The thesaurus is asked for
 * stems only when the word as given yields no entry. Opened tools, and failed openings too, stay
 * in the cache.
 */
#include "wordhost/proofing_tools.h"

#include <cstdio>
// mythes.hxx uses FILE without including its header.
#include <hunspell/hunspell.hxx>
#include <mythes.hxx>

#include <QString>
#include <algorithm>
#include <filesystem>

#include "platform/kernel/cp1252.h"

namespace wordhost {
namespace {

bool exists(const std::string& path) { return std::filesystem::is_regular_file(path); }

std::string lower_utf8(const std::string& utf8) { return QString::fromStdString(utf8).toLower().toStdString(); }

// UTF-8 answers as cp1252, dropping those the code page cannot hold, and duplicates.
std::vector<std::string> as_cp1252(const std::vector<std::string>& utf8_answers, const std::string& excluded) {
  std::vector<std::string> answers;
  for (const std::string& answer : utf8_answers) {
    std::optional<std::string> converted = platform::utf8_to_cp1252(answer);
    // An entry that was nothing but labels arrives here empty and is dropped. The asked word is
    // compared after case folding, but the duplicate test below is exact, so answers that differ
    // only in case both stay.
    if (!converted || converted->empty() || fold_case(*converted) == fold_case(excluded)) continue;
    if (std::find(answers.begin(), answers.end(), *converted) == answers.end()) answers.push_back(*converted);
  }
  return answers;
}

}  // namespace

std::string without_labels(const std::string& text) {
  std::string out;
  // Counts nesting, so "big (a (b) c) house" leaves two blanks between the words, which the second
  // loop reduces to one. A ")" without an opening partner stays as text; a "(" that is never
  // closed drops everything after it.
  int depth = 0;
  for (char c : text) {
    if (c == '(')
      ++depth;
    else if (c == ')' && depth > 0)
      --depth;
    else if (depth == 0)
      out += c;
  }
  std::string collapsed;
  for (char c : out) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

std::unique_ptr<LanguageTools> LanguageTools::open(const ProofingPaths& paths, const std::string& dictionary) {
  std::string aff = paths.hunspell_directory + "/" + dictionary + ".aff";
  std::string dic = paths.hunspell_directory + "/" + dictionary + ".dic";
  std::string idx = paths.mythes_directory + "/th_" + dictionary + "_v2.idx";
  std::string dat = paths.mythes_directory + "/th_" + dictionary + "_v2.dat";
  // Checked before anything is constructed, since the constructors below return no status that
  // would show a missing file.
  if (!exists(aff) || !exists(dic) || !exists(idx) || !exists(dat)) return nullptr;
  std::optional<WordForms> forms = WordForms::load(paths.forms_directory + "/" + dictionary + ".forms");
  if (!forms) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<LanguageTools>(new LanguageTools(std::make_unique<Hunspell>(aff.c_str(), dic.c_str()),
                                                          std::make_unique<MyThes>(idx.c_str(), dat.c_str()),
                                                          std::move(*forms)));
}

LanguageTools::LanguageTools(std::unique_ptr<Hunspell> speller, std::unique_ptr<MyThes> thesaurus, WordForms forms)
    : speller_(std::move(speller)), thesaurus_(std::move(thesaurus)), forms_(std::move(forms)) {}

// Defined here because the header only declares Hunspell and MyThes, and unique_ptr needs the
// complete types to delete them.
LanguageTools::~LanguageTools() = default;

std::vector<std::string> LanguageTools::suggestions(const std::string& word) const {
  return as_cp1252(speller_->suggest(platform::cp1252_to_utf8(word)), word);
}

std::vector<std::string> LanguageTools::thesaurus_entries(const std::string& utf8_word) const {
  std::string key = lower_utf8(utf8_word);
  mentry* meanings = nullptr;
  int count = thesaurus_->Lookup(key.c_str(), static_cast<int>(key.size()), &meanings);
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < meanings[i].count; ++j) entries.push_back(without_labels(meanings[i].psyns[j]));
  }
  // Frees the meanings, so their texts must have been copied into entries before this.
  thesaurus_->CleanUpAfterLookup(&meanings, count);
  return entries;
}

std::vector<std::string> LanguageTools::synonyms(const std::string& word) const {
  std::string utf8 = platform::cp1252_to_utf8(word);
  std::vector<std::string> entries = thesaurus_entries(utf8);
  if (entries.empty()) {
    // The entries of all stems are pooled; those that several stems share are reduced to one by
    // as_cp1252.
    for (const std::string& stem : speller_->stem(utf8)) {
      std::vector<std::string> more = thesaurus_entries(stem);
      entries.insert(entries.end(), more.begin(), more.end());
    }
  }
  return as_cp1252(entries, word);
}

const LanguageTools* ProofingTools::tools(const std::string& dictionary) {
  auto found = open_.find(dictionary);
  // A nullptr from a failed opening is stored as well, so files that appear later are not noticed
  // by this object. The map owns the tools and never erases them, so returned pointers last as
  // long as the cache.
  if (found == open_.end()) found = open_.emplace(dictionary, LanguageTools::open(paths_, dictionary)).first;
  return found->second.get();
}

}  // namespace wordhost
