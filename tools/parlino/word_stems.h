// The stems of an inflected word by hunspell's dictionary of the data set's source language
// ("Häusern" -> "Haus", "looked" -> "look"), for a lookup that finds no keyword as typed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/dataset/file_names.h"

class Hunspell;

namespace parlino::cli {

class WordStems {
 public:
  // Without the language's dictionary files the word has no stems.
  explicit WordStems(dataset::Direction direction);
  ~WordStems();

  // The stems of word (cp1252) in hunspell's order, each once and none the word itself;
  // stems cp1252 cannot spell are left out.
  std::vector<std::string> StemsOf(std::string_view word) const;

 private:
  std::unique_ptr<Hunspell> speller_;
  bool utf8_ = false;
};

}  // namespace parlino::cli
