/*
 * Finds the keywords that share one folded spelling by walking a sorted index. Open records
 * whether the ISAM file could be opened; KeysFoldingLike then seeks the first key of the folded
 * form and steps on until the form changes, and the destructor closes the file only after a
 * successful open. The same ISAM instance must be current for all of these calls.
 */
#include "parlino/engine/folded_index.h"

#include <array>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/folded_form.h"
#include "parlino/engine/isam_files.h"

namespace parlino::engine {

FoldedIndexReader::~FoldedIndexReader() {
  if (open_) LOCCLSFIL(kFoldedIndexFile, 0);
}

bool FoldedIndexReader::Open(const std::string& path) {
  open_ = LOCOPNFIL(kFoldedIndexFile, path.c_str(), kFoldedIndexReadOnly) == 0;
  return open_;
}

std::vector<std::string> FoldedIndexReader::KeysFoldingLike(std::string_view typed) const {
  using dataset::kFoldedFormLength;
  std::vector<std::string> keys;
  const std::string folded = dataset::FoldedForm(typed);
  if (!open_ || folded.empty() || folded.size() > kFoldedFormLength) return keys;
  // Every key form starts above the space, so the folded form followed by spaces only
  // stands below each key of that folded form.
  const std::string start = dataset::FoldedIndexKey(folded, "");
  const std::string_view prefix = std::string_view(start).substr(0, kFoldedFormLength);
  // Holds the folded form and then the space-padded keyword, both of fixed width, so the parts are
  // cut by length and not by a NUL.
  std::array<char, kFoldedFormLength + dataset::kFoldedKeywordLength> found{};
  for (std::uint32_t record = LOCGTEKEY(kFoldedIndexFile, start.data(), found.data());
       record != 0 && std::string_view(found.data(), kFoldedFormLength) == prefix;
       record = LOCNXTKEY(kFoldedIndexFile, found.data())) {
    std::string_view key(found.data() + kFoldedFormLength, dataset::kFoldedKeywordLength);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    keys.emplace_back(key);
  }
  return keys;
}

}  // namespace parlino::engine
