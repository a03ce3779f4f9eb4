// The 13-row keyword list: filling it forward and backward from the index, reading each
// row's OffsetRecord, and the scroll position.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/key_form.h"
#include "parlino/engine/keyword_list.h"
#include "parlino/engine/offset_file.h"

namespace parlino::engine {
namespace {

using dataset::OffsetRecord;
// Rows whose records span at most this many are read with one call.
constexpr std::uint32_t kRowsReadTogether = 64;

bool StartsWith(std::string_view key, std::string_view text) {
  return key.size() >= text.size() && std::memcmp(key.data(), text.data(), text.size()) == 0;
}

// Byte comparison of text with the start of key over text's length (key padded with spaces).
int CompareWithStart(std::string_view text, const KeyBuffer& key) {
  for (std::size_t i = 0; i < text.size() && i < key.size(); ++i) {
    // Compared as unsigned, so bytes from 0x80 up, such as the umlauts, rank above the ASCII
    // letters; a plain char may be signed and would put them below.
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace

// The whole row is reset first, so no state or capital count of an earlier keyword remains.
// ShowRows fills in those fields later.
void KeywordList::StoreRow(std::size_t index, const KeyBuffer& found, std::uint32_t recordNumber) {
  KeywordRow& row = rows_[index];
  row = KeywordRow{};
  row.text = TrimFoundKey(found);
  row.recordNumber = recordNumber;
}

// Picks the first row for typed text, given the first key at or above it. An exact hit starts the
// list; if the found key only begins with the text, or does not match, the list starts one key
// earlier. The index position in found moves along with the result, and 0 means there is no
// earlier key.
std::uint32_t KeywordList::AdjustPrefixStart(std::string& text, KeyBuffer& found, std::uint32_t recordNumber) {
  const std::string key = TrimFoundKey(found);
  if (StartsWith(key, text)) {
    if (key.size() == text.size()) return recordNumber;
    return LOCPRVKEY(kKeywordIndexFile, found.data());
  }
  // With no key beginning with the text, a final s or d is dropped and the search repeated:
  // "hauss" becomes "haus" and starts at the key "haus" if there is one.
  if (text.size() > 1 && (text.back() == 's' || text.back() == 'd')) {
    text.pop_back();
    const KeyBuffer shortened = MakeKeyBuffer(text);
    const std::uint32_t r = LOCGTEKEY(kKeywordIndexFile, shortened.data(), found.data());
    if (r != 0 && CompareWithStart(text, found) >= 0) return r;
    return LOCPRVKEY(kKeywordIndexFile, found.data());
  }
  return LOCPRVKEY(kKeywordIndexFile, found.data());
}

// Also selects the engine's ISAM instance, which the callers' further index calls depend on.
std::uint32_t KeywordList::FirstKeyNotBelow(std::string_view text, KeyBuffer& found) {
  session_.SwitchToInstance();
  const KeyBuffer target = MakeKeyBuffer(text);
  const std::uint32_t r = LOCGTEKEY(kKeywordIndexFile, target.data(), found.data());
  if (r == 0) session_.ShowIsamErrorInDebug();
  return r;
}

// Fills the list from its top row downward. Every return of 0 comes before the first StoreRow, so
// a failed search leaves the present list intact.
int KeywordList::FillListForward(std::string_view text, FillMode mode) {
  if (!session_.IsOpen()) return 0;
  KeyBuffer found{};
  std::uint32_t r = FirstKeyNotBelow(text, found);
  if (r == 0) return 0;
  if (mode == FillMode::typed && !text.empty()) {
    std::string search(text);
    r = AdjustPrefixStart(search, found, r);
    // Nothing lies before the found key, so the list starts at the first key of the index.
    if (r == 0) r = LOCFRSKEY(kKeywordIndexFile, found.data());
    if (r == 0) return 0;
  }
  if (mode == FillMode::oneFurther) {
    // At the last key there is nothing further: the list stays as it is.
    r = LOCNXTKEY(kKeywordIndexFile, found.data());
    if (r == 0) return 0;
  }
  const KeyBuffer start = MakeKeyBuffer("-");
  // Taken while found still holds the first row's key; the loop below moves it on.
  const std::uint32_t estimate = LOCESTKEY(kKeywordIndexFile, start.data(), found.data());

  StoreRow(0, found, r);
  topKey_ = bottomKey_ = rows_[0].text;
  rowCount_ = 1;
  // Ends early at the last key. A rowCount_ below kListRows then tells LineDown and PageDown that
  // nothing follows.
  while (rowCount_ < kListRows) {
    r = LOCNXTKEY(kKeywordIndexFile, found.data());
    if (r == 0) break;
    StoreRow(rowCount_, found, r);
    bottomKey_ = rows_[rowCount_].text;
    ++rowCount_;
  }
  selectedRow_.reset();
  // Must come after topKey_ and bottomKey_ are set: it restores capitals in the row texts, while
  // those two have to stay in key form for later searches.
  ShowRows();
  SetScrollFromEstimate(estimate);
  return 1;
}

// Fills from the bottom row upward, with the key found for the text as the last row, or its
// predecessor for oneFurther.
int KeywordList::FillListBackward(std::string_view text, FillMode mode) {
  if (!session_.IsOpen()) return 0;
  KeyBuffer found{};
  std::uint32_t r = FirstKeyNotBelow(text, found);
  if (r == 0) return 0;
  if (mode == FillMode::oneFurther) {
    r = LOCPRVKEY(kKeywordIndexFile, found.data());
    if (r == 0) {
      // Already at the first key: the list starts there.
      LOCFRSKEY(kKeywordIndexFile, found.data());
      return FillListForward(TrimFoundKey(found), FillMode::atOrAfter);
    }
  }
  const KeyBuffer start = MakeKeyBuffer("-");
  const std::uint32_t estimate = LOCESTKEY(kKeywordIndexFile, start.data(), found.data());

  // Rows are gathered aside because the index may run out on the way up. If only four keys precede
  // the bottom one, the fill gives up and the list is built forward from the first key instead.
  std::array<KeywordRow, kListRows> filled{};
  std::size_t next = kListRows - 1;
  filled[next] = KeywordRow{TrimFoundKey(found), r, EntryState{}, 0, 0};
  std::string top = filled[next].text;
  const std::string bottom = top;
  while (next > 0) {
    r = LOCPRVKEY(kKeywordIndexFile, found.data());
    if (r == 0) {
      LOCFRSKEY(kKeywordIndexFile, found.data());
      return FillListForward(TrimFoundKey(found), FillMode::atOrAfter);
    }
    --next;
    filled[next] = KeywordRow{TrimFoundKey(found), r, EntryState{}, 0, 0};
    top = filled[next].text;
  }
  std::copy(filled.begin(), filled.end(), rows_.begin());
  topKey_ = top;
  bottomKey_ = bottom;
  rowCount_ = kListRows;
  selectedRow_.reset();
  ShowRows();
  SetScrollFromEstimate(estimate);
  return 1;
}

void KeywordList::ShowRows() {
  // Shipped keywords' records follow key order, so a page's records mostly lie together:
  // then one read serves all rows.
  std::uint32_t first = UINT32_MAX, last = 0;
  for (std::size_t i = 0; i < rowCount_; ++i) {
    first = std::min(first, rows_[i].recordNumber);
    last = std::max(last, rows_[i].recordNumber);
  }
  std::vector<OffsetRecord> span;
  // Records 100 to 112 span 13 and are read at once; a single row with record 5000 among them
  // makes the span too wide, and each row is read on its own. A record number of 0 also rules out
  // the joint read.
  const bool together = rowCount_ > 0 && first > 0 && last - first < kRowsReadTogether &&
                        ReadOffsetRecordRange(session_.offsetFile(), first, last - first + 1, span);
  for (std::size_t i = 0; i < rowCount_; ++i) {
    KeywordRow& row = rows_[i];
    OffsetRecord record;
    if (together) {
      record = span[row.recordNumber - first];
    } else {
      ReadOffsetRecord(session_.offsetFile(), row.recordNumber, record);
    }
    // Undoes the lowering of the key form for display: "dna" with capitalCount 3 becomes "DNA".
    if (record.capitalCount > 0) row.text = dataset::UpperLeading(row.text, record.capitalCount);
    row.state = record.state;
    row.capitalCount = record.capitalCount;
    row.userRecord = record.userRecord;
  }
}

void KeywordList::SetScrollFromEstimate(std::uint32_t estimate) {
  // An empty index, or a count past the library's signed range, scales as one key.
  const std::uint32_t count = static_cast<std::int32_t>(session_.entryCount()) <= 0 ? 1 : session_.entryCount();
  // The division is done in floating point, as whole numbers would give 0 for more than 100 keys.
  // With 200 keys and an estimate of 50 the position is 25.
  scrollPosition_ = static_cast<int>(100.0 / count * estimate);
}

// Needs an exact key, unlike the searches that fill the list, so a longer keyword beginning with
// the word does not count.
bool KeywordList::KeywordExists(std::string_view word) {
  if (!session_.IsOpen()) return false;
  const KeyBuffer key = MakeKeyBuffer(dataset::LowerLeading(word, dataset::kMaxCapitalCount));
  session_.SwitchToInstance();
  return LOCEQLKEY(kKeywordIndexFile, key.data()) != 0;
}

// A list that is not full already ends at the last key, so only a full one can move down.
// Refilling from one key past topKey_ shifts it by one row.
int KeywordList::LineDown() { return rowCount_ == kListRows ? FillListForward(topKey_, FillMode::oneFurther) : 0; }
int KeywordList::LineUp() { return rowCount_ > 0 ? FillListBackward(bottomKey_, FillMode::oneFurther) : 0; }
// The old bottom row becomes the new top row, so pages overlap by one keyword; PageUp does the
// same with the old top row.
int KeywordList::PageDown() { return rowCount_ == kListRows ? FillListForward(bottomKey_, FillMode::atOrAfter) : 0; }
int KeywordList::PageUp() { return rowCount_ > 0 ? FillListBackward(topKey_, FillMode::atOrAfter) : 0; }
// Starts from "-", the same key the scroll estimates are counted from.
int KeywordList::ScrollToTop() { return FillListForward("-", FillMode::atOrAfter); }

// Goes by way of a key: the index supplies one at about this fraction, and the normal forward fill
// then sets the rows and the scroll position anew.
int KeywordList::ScrollToPercent(int percent) {
  if (!session_.IsOpen()) return 0;
  session_.SwitchToInstance();
  KeyBuffer found{};
  if (LOCFRCKEY(kKeywordIndexFile, found.data(), static_cast<std::int16_t>(percent)) == 0) return 0;
  return FillListForward(TrimFoundKey(found), FillMode::atOrAfter);
}

void KeywordList::Clear() {
  // Only the first rowCount_ rows count as present, so zero empties the list although the old row
  // data stays in place.
  rowCount_ = 0;
  selectedRow_.reset();
}

void KeywordList::Reset() {
  rows_ = {};
  rowCount_ = 0;
}

}  // namespace parlino::engine
