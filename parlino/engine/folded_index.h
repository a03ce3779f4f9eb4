// Reading the folded-form index of an open data set (parlino/dataset/folded_form.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::engine {

// The folded-form index as ISAM file kFoldedIndexFile of the instance current at each call
// (the engine's), open read-only from Open to destruction.
class FoldedIndexReader {
 public:
  FoldedIndexReader() = default;
  FoldedIndexReader(const FoldedIndexReader&) = delete;
  FoldedIndexReader& operator=(const FoldedIndexReader&) = delete;
  ~FoldedIndexReader();

  // False when the file is missing (a data set built without it) or cannot be opened.
  bool Open(const std::string& path);
  // The key forms of the keywords whose folded form equals that of typed, in key order.
  std::vector<std::string> KeysFoldingLike(std::string_view typed) const;

 private:
  bool open_ = false;
};

}  // namespace parlino::engine
