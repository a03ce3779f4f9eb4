/*
 * Creates the keyword index and the folded index, both through WriteIndex, which registers an
 * instance, creates the file, adds the keys in order and closes it. In both, a key's record number
 * is its keyword's position in the caller's list plus one, so the two indexes lead to the same
 * offset records. A failing library call ends in a BuildError that names the index, the call and
 * the error.
 */
#include "tools/dictbuild/index_writer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/folded_form.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/keyword_index.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

constexpr const char* kInstanceName = "DICTBUILD";

[[noreturn]] void Fail(std::string_view index, const std::string& call, int error) {
  throw BuildError(std::string(index) + ": " + call + " failed with error " + std::to_string(error));
}

// Registers and initialises the builder's instance; unregisters it when done.
class BuilderInstance {
 public:
  BuilderInstance() {
    if (const int error = REGMOLBA(kInstanceName)) Fail("index", "REGMOLBA", error);
    if (const int error = LOCINTREEX(12, 1, dataset::kKeywordNodeSectors, 0, 0, 0, 0, 0, 0, 0, 0)) {
      // The destructor does not run when the constructor throws, so the registration is undone
      // here.
      UNRMOLBA(kInstanceName);
      Fail("index", "LOCINTREEX", error);
    }
  }
  ~BuilderInstance() { UNRMOLBA(kInstanceName); }
  BuilderInstance(const BuilderInstance&) = delete;
  BuilderInstance& operator=(const BuilderInstance&) = delete;
};

// Creates an index at path holding keys (unpadded, ascending, unique) with their record
// numbers.
void WriteIndex(std::string_view name, const std::string& path, std::int16_t keyLength, std::int16_t keyType,
                const std::vector<std::pair<std::string_view, std::uint32_t>>& keys) {
  // Declared first so that it is destroyed last: the index is closed before the instance is
  // unregistered, on the error paths too.
  BuilderInstance instance;
  if (const int error =
          LOCCREIDX(0, path.c_str(), keyLength, keyType, MOLBA_UNIQUE_KEYS, 0, kExtensionSize, MOLBA_EXCLUSIVE)) {
    Fail(name, "LOCCREIDX", error);
  }
  // The build runs in a directory of its own that an interrupted build leaves unused: the
  // index need not be written after every key.
  if (const int error = LOCHLDFIL(0)) {
    // Fail does not return, so the file is closed first. The result of this close is ignored in
    // favour of the error that led here.
    LOCCLSFIL(0, 0);
    Fail(name, "LOCHLDFIL", error);
  }
  for (const auto& [value, record] : keys) {
    // The index takes keys of one fixed length, so each is padded to keyLength.
    const std::string key = dataset::PadKey(value, static_cast<std::size_t>(keyLength));
    if (const int error = LOCADDKEY(0, key.data(), record, kAscendingSplitRule)) {
      LOCCLSFIL(0, 0);
      Fail(name, "LOCADDKEY of key " + std::to_string(record), error);
    }
  }
  // The close is checked as well, because held keys need not have been written before it.
  if (const int error = LOCCLSFIL(0, 0)) Fail(name, "LOCCLSFIL", error);
}

}  // namespace

// Does not sort: the caller passes the keys ascending and unique. Only views are taken, so the
// strings must last until the return.
void WriteKeywordIndex(const std::string& path, const std::vector<const std::string*>& keys) {
  std::vector<std::pair<std::string_view, std::uint32_t>> numbered;
  numbered.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) numbered.emplace_back(*keys[i], static_cast<std::uint32_t>(i + 1));
  WriteIndex("keyword index", path, dataset::kKeywordKeyLength, dataset::kKeywordKeyType, numbered);
}

void WriteFoldedIndex(const std::string& path, const std::vector<const std::string*>& keys) {
  std::vector<std::pair<std::string, std::uint32_t>> folded;
  folded.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Skipped keywords still use up their number: if the second of three is left out, records 1
    // and 3 are written.
    if (keys[i]->size() > dataset::kFoldedKeywordLength) continue;
    const std::string form = dataset::FoldedForm(*keys[i]);
    if (form.empty()) continue;
    folded.emplace_back(dataset::FoldedIndexKey(form, *keys[i]), static_cast<std::uint32_t>(i + 1));
  }
  // Folding can change the order, and WriteIndex needs ascending keys. The number travels with its
  // key, so sorting does not disturb it.
  std::sort(folded.begin(), folded.end());
  // These views point into folded, which must stay unchanged until the index is written.
  std::vector<std::pair<std::string_view, std::uint32_t>> views(folded.begin(), folded.end());
  WriteIndex("folded index", path, dataset::kFoldedKeyLength, dataset::kFoldedKeyType, views);
}

}  // namespace parlino::dictbuild
