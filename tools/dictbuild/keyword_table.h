// The keywords of one direction, in key order. Every source headline contributes its
// headword and its variants; all whose key forms coincide become one keyword whose senses
// are the definitions in source order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "parlino/dataset/key_form.h"
#include "tools/dictbuild/rendered_sense.h"

namespace parlino::dictbuild {

struct Keyword {
  std::array<std::uint32_t, dataset::kMaxCapitalCount + 1> capitalVotes{};
  std::vector<std::uint32_t> senses;  // indexes into the table's senses, ascending

  // The capital count that most of the merged spellings carry; on a tie the smaller
  // count, so that the list shows the less marked spelling ("us" before "US").
  std::uint16_t CapitalCount() const;
};

// One spelling of a sense in key form.
struct Spelling {
  dataset::KeyForm form;
  std::uint32_t sense = 0;
};

class KeywordTable {
 public:
  // Senses are added empty while the keys are collected and rendered afterwards.
  std::uint32_t AddSense(RenderedSense sense);
  // Makes the keywords from every spelling; returns how many spellings joined a keyword
  // that another spelling had made.
  std::size_t SetSpellings(std::vector<Spelling> spellings);

  const std::vector<std::pair<std::string, Keyword>>& Keywords() const { return keywords_; }
  const RenderedSense& Sense(std::uint32_t index) const { return senses_[index]; }
  RenderedSense& Sense(std::uint32_t index) { return senses_[index]; }

 private:
  std::vector<std::pair<std::string, Keyword>> keywords_;
  std::vector<RenderedSense> senses_;
};

}  // namespace parlino::dictbuild
