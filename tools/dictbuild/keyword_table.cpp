#include "tools/dictbuild/keyword_table.h"

namespace parlino::dictbuild {

std::uint16_t Keyword::CapitalCount() const {
  std::uint16_t best = 0;
  for (std::uint16_t count = 1; count < capitalVotes.size(); ++count) {
    if (capitalVotes[count] > capitalVotes[best]) best = count;
  }
  return best;
}

std::uint32_t KeywordTable::AddSense(RenderedSense sense) {
  senses_.push_back(std::move(sense));
  return static_cast<std::uint32_t>(senses_.size() - 1);
}

bool KeywordTable::AddSpelling(const KeyForm& form, std::uint32_t sense) {
  auto [it, inserted] = keywords_.try_emplace(form.key);
  Keyword& keyword = it->second;
  ++keyword.capitalVotes[form.capitalCount];
  // Senses arrive in source order, so a repeat can only be the last one (a variant that
  // shares the headword's key).
  if (keyword.senses.empty() || keyword.senses.back() != sense) keyword.senses.push_back(sense);
  return inserted;
}

}  // namespace parlino::dictbuild
