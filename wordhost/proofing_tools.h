// The host's proofing tools for one language and the cache of them: hunspell for spelling
// suggestions and stems, mythes for the thesaurus, the expanded word forms for wildcard and
// anagram searches. Each language is opened on its first use and kept; its word-form index is
// built then, once. Words cross as cp1252.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wordhost/word_forms.h"

class Hunspell;
class MyThes;

namespace wordhost {

struct ProofingPaths {
  std::string hunspell_directory = "/usr/share/hunspell";
  std::string mythes_directory = "/usr/share/mythes";
  // Holds <dictionary>.forms, the word forms expanded at build time.
  std::string forms_directory;
};

class LanguageTools {
 public:
  // nullptr when the dictionary's files are missing.
  static std::unique_ptr<LanguageTools> open(const ProofingPaths& paths, const std::string& dictionary);
  ~LanguageTools();

  std::vector<std::string> suggestions(const std::string& word) const;
  // Meanings and synonyms of the word, usage labels removed, without the word itself; an
  // inflected word the thesaurus lacks is looked up by its stems.
  std::vector<std::string> synonyms(const std::string& word) const;
  const WordForms& forms() const { return forms_; }

 private:
  LanguageTools(std::unique_ptr<Hunspell> speller, std::unique_ptr<MyThes> thesaurus, WordForms forms);
  std::vector<std::string> thesaurus_entries(const std::string& utf8_word) const;
  std::unique_ptr<Hunspell> speller_;
  std::unique_ptr<MyThes> thesaurus_;
  WordForms forms_;
};

class ProofingTools {
 public:
  explicit ProofingTools(ProofingPaths paths) : paths_(std::move(paths)) {}
  // The tools for a dictionary ("de_DE"); nullptr when they cannot be opened.
  const LanguageTools* tools(const std::string& dictionary);

 private:
  ProofingPaths paths_;
  std::map<std::string, std::unique_ptr<LanguageTools>> open_;
};

// A thesaurus text without its usage labels ("(ugs.)", "(generic term)") and blanks around.
std::string without_labels(const std::string& text);

}  // namespace wordhost
