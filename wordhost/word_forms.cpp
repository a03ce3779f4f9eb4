/*
 * Keeps a sorted list of word forms with two indexes over it and answers wildcard and anagram
 * searches from them. load() filters and converts the lines, and the constructor sorts them once.
 * folded_ runs parallel to forms_, while by_letters_ refers to both by position, so the three must
 * be built together and not changed afterwards.
 */
#include "wordhost/word_forms.h"

#include <algorithm>
#include <fstream>
#include <numeric>

#include "platform/kernel/cp1252.h"

namespace wordhost {
namespace {

// unmunch also writes compound fragments ("Haus-", "Haus0/xoc|") that are no words.
bool is_plain_form(const std::string& line) {
  // The test for an empty line must come first, as front() and back() need a character.
  if (line.empty() || line.front() == '-' || line.back() == '-') return false;
  return line.find_first_of("/|0123456789 \t") == std::string::npos;
}

std::string sorted_letters(const std::string& folded) {
  std::string letters = folded;
  std::sort(letters.begin(), letters.end());
  return letters;
}

}  // namespace

std::string fold_case(const std::string& word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(platform::ansi_lower(static_cast<unsigned char>(c)));
  return out;
}

bool wildcard_match(const std::string& pattern, const std::string& text) {
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      // The star first stands for nothing; each later mismatch lets it take one more character.
      // For "h*s" and "hauses" the s at index 3 matches, the e after it does not, and the search
      // goes on until the last s ends both.
      resume = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<WordForms> WordForms::load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::string> forms;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_plain_form(line)) continue;
    // A form that cp1252 cannot hold is dropped without failing the load.
    if (std::optional<std::string> form = platform::utf8_to_cp1252(line)) forms.push_back(std::move(*form));
  }
  return WordForms(std::move(forms));
}

WordForms::WordForms(std::vector<std::string> forms) {
  // unique() removes only neighbours, so equal forms must be brought together first.
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  std::vector<std::string> folded(forms.size());
  std::transform(forms.begin(), forms.end(), folded.begin(), fold_case);
  std::vector<std::size_t> order(forms.size());
  std::iota(order.begin(), order.end(), 0);
  // Positions are sorted instead of the strings, so one order serves both lists. Being stable, it
  // keeps forms that differ only in case in byte order: "Essen" before "essen".
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
  forms_.reserve(forms.size());
  folded_.reserve(forms.size());
  by_letters_.reserve(forms.size());
  for (std::size_t index : order) {
    // forms_.size() is the place this form is about to take, so the entry is made before the two
    // moves below.
    by_letters_.emplace_back(sorted_letters(folded[index]), forms_.size());
    forms_.push_back(std::move(forms[index]));
    folded_.push_back(std::move(folded[index]));
  }
  std::sort(by_letters_.begin(), by_letters_.end());
}

std::vector<std::string> WordForms::wildcard(const std::string& pattern, std::size_t limit) const {
  std::string folded = fold_case(pattern);
  // Forms with the same beginning stand together in folded_, so "hau*s" looks only at those
  // starting with "hau". A pattern that starts with a wildcard has an empty prefix and goes
  // through the whole list.
  std::string prefix = folded.substr(0, folded.find_first_of("?*"));
  auto first = std::lower_bound(folded_.begin(), folded_.end(), prefix);
  std::vector<std::size_t> found;
  for (auto it = first; it != folded_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
    if (wildcard_match(folded, *it)) found.push_back(static_cast<std::size_t>(it - folded_.begin()));
  }
  // The shortest forms first: the ones nearest to what was typed.
  std::size_t kept = std::min(limit, found.size());
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(),
                    [this](std::size_t a, std::size_t b) {
                      // Positions follow the folded order, so comparing them sorts forms of equal
                      // length alphabetically.
                      return forms_[a].size() != forms_[b].size() ? forms_[a].size() < forms_[b].size() : a < b;
                    });
  std::vector<std::string> matches;
  for (std::size_t i = 0; i < kept; ++i) matches.push_back(forms_[found[i]]);
  return matches;
}

std::vector<std::string> WordForms::anagrams(const std::string& word, std::size_t limit) const {
  std::string folded = fold_case(word);
  std::string key = sorted_letters(folded);
  // Position 0 is the smallest possible partner of the key, so the search lands on the first form
  // with these letters.
  auto first = std::lower_bound(by_letters_.begin(), by_letters_.end(), std::make_pair(key, std::size_t{0}));
  std::vector<std::string> matches;
  for (auto it = first; it != by_letters_.end() && it->first == key && matches.size() < limit; ++it) {
    // Compared in lower case, so "Essen" is no anagram of "essen".
    if (folded_[it->second] != folded) matches.push_back(forms_[it->second]);
  }
  return matches;
}

}  // namespace wordhost
