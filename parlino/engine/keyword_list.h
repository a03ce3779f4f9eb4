// The 13-row keyword list: filling it forward and backward from the keyword index, each
// row's OffsetRecord, and the scroll position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "parlino/dataset/offset_record.h"
#include "parlino/engine/data_set_session.h"
#include "parlino/engine/key_buffer.h"

namespace parlino::engine {

using dataset::EntryState;

inline constexpr std::size_t kListRows = 13;
inline constexpr std::size_t kRowBlockRows = 20;

struct KeywordRow {
  std::string text;  // displayed form: key form with its leading capitals restored
  std::uint32_t recordNumber = 0;
  EntryState state{};
  std::uint16_t capitalCount = 0;
  std::uint32_t userRecord = 0;
};

// Where a fill starts, given its text.
enum class FillMode {
  atOrAfter,   // the first key not below the text
  oneFurther,  // one key beyond that (a line's move)
  typed,       // the text as typed: its prefix match, shortened by a final s or d if need be
};

class KeywordList {
 public:
  explicit KeywordList(DataSetSession& session) : session_(session) {}

  // Results: 1 list refilled, 0 unchanged.
  int FillListForward(std::string_view text, FillMode mode);
  int FillListBackward(std::string_view text, FillMode mode);
  std::uint32_t AdjustPrefixStart(std::string& text, KeyBuffer& found, std::uint32_t recordNumber);
  // Reads each row's OffsetRecord: state, capitals (restored in the text) and user record.
  void ShowRows();
  // The scroll position for a key whose estimated place among entryCount keys is estimate.
  void SetScrollFromEstimate(std::uint32_t estimate);
  bool KeywordExists(std::string_view word);

  // The moves of the list and its scroll bar.
  int LineDown();
  int LineUp();
  int PageDown();
  int PageUp();
  int ScrollToTop();
  int ScrollToPercent(int percent);

  std::span<const KeywordRow> rows() const { return {rows_.data(), rowCount_}; }
  std::size_t rowCount() const { return rowCount_; }
  int scrollPosition() const { return scrollPosition_; }
  const std::string& topKey() const { return topKey_; }
  const std::string& bottomKey() const { return bottomKey_; }
  void SelectRow(std::optional<std::size_t> row) { selectedRow_ = row; }
  std::optional<std::size_t> selectedRow() const { return selectedRow_; }

  // A fresh data set: no rows, none selected.
  void Clear();
  // The rows' texts and records forgotten as well (the buffers that held them are gone).
  void Reset();

 private:
  // The start of both fills: the first key not below text into found, its record number,
  // or 0 (with the library's box in debug mode) when there is none.
  std::uint32_t FirstKeyNotBelow(std::string_view text, KeyBuffer& found);
  void StoreRow(std::size_t index, const KeyBuffer& found, std::uint32_t recordNumber);

  DataSetSession& session_;
  std::array<KeywordRow, kRowBlockRows> rows_{};
  std::size_t rowCount_ = 0;
  std::string topKey_;
  std::string bottomKey_;
  int scrollPosition_ = 0;
  std::optional<std::size_t> selectedRow_;
};

}  // namespace parlino::engine
