// The benchmark's keys: the dictionary's own headwords where dictd's FreeDict index is
// installed, in the key form the add-in stores (leading capitals lower-cased, space padded).
#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

// Builds the sorted, duplicate-free key list in which position i stands for record i + 1.
// load_keys tries the installed index first and falls back to generated words if that yields no
// key. Both paths pad before sorting, so words that become equal when cut to kKeyLength count
// once.
const char* const kFreeDictIndex = "/usr/share/dictd/freedict-eng-deu.index";
constexpr std::size_t kGeneratedKeys = 367618;
constexpr int kMaxLoweredCapitals = 5;

std::string key_form(std::string word) {
  for (int i = 0; i < kMaxLoweredCapitals && i < static_cast<int>(word.size()); ++i) {
    // Stops at the first byte outside A to Z: USA becomes usa, PhD becomes phD, and ABCDEFG
    // becomes abcdeFG.
    if (word[i] < 'A' || word[i] > 'Z') break;
    word[i] = static_cast<char>(word[i] - 'A' + 'a');
  }
  return pad_key(word);
}

void sort_unique(std::vector<std::string>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

bool load_headwords(KeySet& set) {
  std::ifstream in(kFreeDictIndex);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string word = line.substr(0, line.find('\t'));
    if (!word.empty()) set.keys.push_back(key_form(word));
  }
  sort_unique(set.keys);
  set.source = std::string("FreeDict headwords (") + kFreeDictIndex + ")";
  return !set.keys.empty();
}

void generate(KeySet& set) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(3, 18);
  std::uniform_int_distribution<int> letter('a', 'z');
  while (set.keys.size() < kGeneratedKeys) {
    std::string word(length(random), ' ');
    for (char& c : word) c = static_cast<char>(letter(random));
    set.keys.push_back(pad_key(word));
    // Duplicates are dropped only when the count is reached. If 1000 go, the loop draws 1000 more
    // and sorts again, until exactly kGeneratedKeys unique keys remain.
    if (set.keys.size() == kGeneratedKeys) sort_unique(set.keys);
  }
  set.source = "generated words";
}

}  // namespace

std::string pad_key(const std::string& text) {
  std::string key = text.substr(0, kKeyLength);
  key.resize(kKeyLength, ' ');
  return key;
}

KeySet load_keys() {
  KeySet set;
  if (!load_headwords(set)) generate(set);
  return set;
}

}  // namespace bench
