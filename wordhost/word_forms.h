// The word forms of one language's spelling dictionary (its stems expanded with their affixes
// at build time), indexed once for wildcard and anagram searches. Forms are cp1252; forms the
// code page cannot hold, and the dictionary's compound fragments, are left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordhost {

class WordForms {
 public:
  // Reads an expanded word list (UTF-8, one form a line, as unmunch writes it); nullopt when
  // the file cannot be read.
  static std::optional<WordForms> load(const std::string& path);
  explicit WordForms(std::vector<std::string> forms);

  std::size_t size() const { return forms_.size(); }
  // Forms matching pattern without regard to case: '?' one character, '*' any run. At most
  // limit, the shortest first, then in alphabetical order.
  std::vector<std::string> wildcard(const std::string& pattern, std::size_t limit) const;
  // Forms of the same letters as word (case-folded), other than word itself; at most limit.
  std::vector<std::string> anagrams(const std::string& word, std::size_t limit) const;

 private:
  std::vector<std::string> forms_;                               // sorted by folded form
  std::vector<std::string> folded_;                              // folded_[i] is forms_[i] in lower case
  std::vector<std::pair<std::string, std::size_t>> by_letters_;  // sorted letters -> form
};

// Lower case under ANSI rules.
std::string fold_case(const std::string& word);
// Does text match pattern ('?' one byte, '*' any run)? Both already folded.
bool wildcard_match(const std::string& pattern, const std::string& text);

}  // namespace wordhost
