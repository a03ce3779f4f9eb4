/*
 * Finds the stems of a cp1252 word with hunspell. The constructor picks the dictionary by
 * direction and loads it only if both of its files exist; StemsOf then converts the word to that
 * dictionary's encoding and each stem back, and returns an empty list when nothing was loaded.
 */
#include "word_stems.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/kernel/cp1252.h"

namespace parlino::cli {
namespace {

std::string_view DictionaryOf(dataset::Direction direction) {
  return direction == dataset::Direction::germanEnglish ? "de_DE" : "en_US";
}

}  // namespace

WordStems::WordStems(dataset::Direction direction) {
  const std::filesystem::path base = std::filesystem::path(PARLINO_HUNSPELL_DIR) / DictionaryOf(direction);
  // Appending with += adds no separator, so de_DE becomes de_DE.aff.
  std::filesystem::path affixes = base, words = base;
  affixes += ".aff";
  words += ".dic";
  if (!std::filesystem::exists(affixes) || !std::filesystem::exists(words)) return;
  speller_ = std::make_unique<Hunspell>(affixes.c_str(), words.c_str());
  utf8_ = speller_->get_dic_encoding() == std::string_view("UTF-8");
}

// Defined here because destroying the unique_ptr needs the complete Hunspell type, which the
// header only declares.
WordStems::~WordStems() = default;

std::vector<std::string> WordStems::StemsOf(std::string_view word) const {
  std::vector<std::string> stems;
  if (speller_ == nullptr) return stems;
  // Dictionaries not in UTF-8 are in one of the ISO 8859 sets, whose letters cp1252 shares.
  const std::string asked = utf8_ ? platform::cp1252_to_utf8(word) : std::string(word);
  for (const std::string& found : speller_->stem(asked)) {
    const std::optional<std::string> stem = utf8_ ? platform::utf8_to_cp1252(found) : found;
    if (!stem || stem->empty() || *stem == word) continue;
    if (std::find(stems.begin(), stems.end(), *stem) == stems.end()) stems.push_back(*stem);
  }
  return stems;
}

}  // namespace parlino::cli
