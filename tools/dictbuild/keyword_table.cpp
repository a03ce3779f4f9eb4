#include "tools/dictbuild/keyword_table.h"

#include <algorithm>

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

std::size_t KeywordTable::SetSpellings(std::vector<Spelling> spellings) {
  // Key order as the index compares (unsigned bytes), then source order within a key.
  std::sort(spellings.begin(), spellings.end(), [](const Spelling& a, const Spelling& b) {
    const int order = a.form.key.compare(b.form.key);
    return order != 0 ? order < 0 : a.sense < b.sense;
  });
  keywords_.clear();
  for (Spelling& spelling : spellings) {
    if (keywords_.empty() || keywords_.back().first != spelling.form.key) {
      keywords_.emplace_back(std::move(spelling.form.key), Keyword{});
    }
    Keyword& keyword = keywords_.back().second;
    ++keyword.capitalVotes[spelling.form.capitalCount];
    // A variant that shares its headword's key names the same sense twice.
    if (keyword.senses.empty() || keyword.senses.back() != spelling.sense) keyword.senses.push_back(spelling.sense);
  }
  return spellings.size() - keywords_.size();
}

}  // namespace parlino::dictbuild
