// The dictionary engine behind one façade: the open data set and its instance
// (DataSetSession), the keyword list (KeywordList), the entry view (BlockCache, EntryView)
// and the user entries (UserEntries). UI-free: operations report through EngineUser and
// leave in the pieces' state what the window must show (rows, scroll position, entry pane,
// version state, caption). The façade ties the pieces' lifetimes together: acquiring,
// opening and closing reset what depends on the buffers and the data set.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/dataset/key_form.h"
#include "parlino/engine/block_cache.h"
#include "parlino/engine/data_set_session.h"
#include "parlino/engine/engine_user.h"
#include "parlino/engine/entry_view.h"
#include "parlino/engine/keyword_field.h"
#include "parlino/engine/keyword_list.h"
#include "parlino/engine/user_entries.h"

namespace parlino::engine {

using dataset::KeyFormOf;
using dataset::LowerLeading;

// Acquiring, releasing, opening and closing coordinate several pieces; the other operations pass
// straight to one piece. A command acquires first, then opens, and hands a nonzero open result to
// ReportFailedOpen.
class DictionaryEngine {
 public:
  // Each piece is built on ones before it, and all on the one session. The session keeps a
  // reference to the user, so that object must outlive the engine.
  DictionaryEngine(EngineUser& user, UiLanguage language)
      : session_(user, language),
        list_(session_),
        cache_(session_),
        view_(session_, list_, cache_),
        entries_(session_, list_, cache_, view_) {}
  DictionaryEngine(const DictionaryEngine&) = delete;
  DictionaryEngine& operator=(const DictionaryEngine&) = delete;

  // The session's own Acquire, Release, Open and Close know nothing of the list and the cache, so
  // calling them through this reference would leave rows and a cached block number from the old
  // buffers.
  DataSetSession& session() { return session_; }
  KeywordList& list() { return list_; }
  EntryView& view() { return view_; }
  UserEntries& userEntries() { return entries_; }

  // Resources and the data set.
  bool AcquireEngine();
  void ReleaseEngine();
  std::int16_t OpenDictionarySet(Direction direction);
  // A successful close also gives up the buffers and the instance, so AcquireEngine must run again
  // before the next open.
  std::int16_t CloseDictionarySet();
  void ReportFailedOpen(std::int16_t result) { session_.ReportFailedOpen(result); }
  void ReportNoMemory(Direction direction) { session_.ReportNoMemory(direction); }
  void SetDirectoryOverride(std::string directory) { session_.SetDirectoryOverride(std::move(directory)); }
  void ReadDebugFlag() { session_.ReadDebugFlag(); }
  bool IsOpen() const { return session_.IsOpen(); }
  bool debug() const { return session_.debug(); }
  void SetOwnerWindow(platform::WindowHandle window) { session_.SetOwnerWindow(window); }
  void* instanceState() const { return session_.instanceState(); }
  UiLanguage language() const { return session_.language(); }
  const std::string& helpFilePath() const { return session_.helpFilePath(); }
  const std::string& dictionaryDirectory() const { return session_.dictionaryDirectory(); }
  std::uint32_t entryCount() const { return session_.entryCount(); }
  std::string DataFilePath(std::string_view fileName) const { return session_.DataFilePath(fileName); }
  const DataSetFileNames& fileNames() const { return session_.fileNames(); }

  // The keyword list.
  int FillListForward(std::string_view text, FillMode mode) { return list_.FillListForward(text, mode); }
  int FillListBackward(std::string_view text, FillMode mode) { return list_.FillListBackward(text, mode); }
  void ShowRows() { list_.ShowRows(); }
  void SetScrollFromEstimate(std::uint32_t estimate) { list_.SetScrollFromEstimate(estimate); }
  bool KeywordExists(std::string_view word) { return list_.KeywordExists(word); }
  int LineDown() { return list_.LineDown(); }
  int LineUp() { return list_.LineUp(); }
  int PageDown() { return list_.PageDown(); }
  int PageUp() { return list_.PageUp(); }
  int ScrollToTop() { return list_.ScrollToTop(); }
  int ScrollToPercent(int percent) { return list_.ScrollToPercent(percent); }
  std::span<const KeywordRow> rows() const { return list_.rows(); }
  std::size_t rowCount() const { return list_.rowCount(); }
  int scrollPosition() const { return list_.scrollPosition(); }
  const std::string& topKey() const { return list_.topKey(); }
  const std::string& bottomKey() const { return list_.bottomKey(); }
  void SelectRow(std::optional<std::size_t> row) { list_.SelectRow(row); }
  std::optional<std::size_t> selectedRow() const { return list_.selectedRow(); }

  // The entry view.
  int ShowEntry(int countLookup) { return view_.ShowEntry(countLookup); }
  // Reads the offset record afresh, then shows the shipped text when version equals kStateShipped
  // and the user's text for any other value. Gives 0 when no data set is open, no record is
  // current or the record cannot be read.
  int ShowVersion(char version) { return view_.ShowVersion(version); }
  void PressVersionButton() { view_.PressVersionButton(); }
  void LoadUserText(std::uint32_t position) { view_.LoadUserText(position); }
  // LoadBlock skips the file when the block number matches the cached one, so the number must be
  // dropped whenever BlockBuffer is freed or overwritten.
  void ForgetCachedBlock() { cache_.Forget(); }
  const EntryPane& pane() const { return view_.pane(); }
  const VersionState& versions() const { return view_.versions(); }
  const std::string& caption() const { return view_.caption(); }
  std::int32_t currentRecord() const { return view_.currentRecord(); }
  const std::string& currentKeyword() const { return view_.currentKeyword(); }
  // Locates the shipped text inside an expanded block: rec is the start and dim the length, so rec
  // 100 and dim 40 need at least 140 expanded bytes.
  const OffsetRecord& currentOffsetRecord() const { return view_.currentOffsetRecord(); }
  std::int32_t cachedBlock() const { return cache_.cachedBlock(); }
  std::uint32_t blockLoads() const { return cache_.blockLoads(); }

  // The user entries.
  void EditPane(std::string text) { view_.EditPane(std::move(text)); }
  // ShowEntry clears this while replacing the pane's text, so an edit has to be saved or offered
  // for saving before another row is shown.
  bool entryChanged() const { return view_.entryChanged(); }
  int SaveEntry() { return entries_.SaveEntry(); }
  int SaveFromButton() { return entries_.SaveFromButton(); }
  int OfferSave() { return entries_.OfferSave(); }
  AddOutcome AddKeyword(std::string_view text) { return entries_.AddKeyword(text); }
  DeleteOutcome DeleteKeyword(std::size_t row) { return entries_.DeleteKeyword(row); }
  UserEntryScan UserEntryRows() { return entries_.UserEntryRows(); }

 private:
  // Construction follows this order, not the initializer list: session_ must stay first, since the
  // others receive it, and entries_ last, since it takes all four. Destruction runs backwards, so
  // the session goes last.
  DataSetSession session_;
  KeywordList list_;
  BlockCache cache_;
  EntryView view_;
  UserEntries entries_;
};

}  // namespace parlino::engine
