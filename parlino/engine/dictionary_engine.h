// The dictionary engine: one direction's data set while it is open, the 13-row keyword
// list, the entry shown and the user's own entries. UI-free: operations report through
// EngineUser and leave in the engine's state what the window must show (rows, scroll
// position, entry pane, version state, caption).
//
// Every group of ISAM calls first makes the engine's instance "RIDERARERAVA" current, since
// the library serves several clients through one current-instance pointer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/engine/data_set_files.h"
#include "parlino/engine/engine_user.h"
#include "parlino/engine/key_form.h"
#include "parlino/engine/movable_block.h"
#include "parlino/engine/offset_record.h"
#include "parlino/engine/settings.h"
#include "platform/kernel/file_services.h"

namespace parlino::engine {

inline constexpr std::string_view kInstanceName = "RIDERARERAVA";
inline constexpr std::size_t kListRows = 13;
inline constexpr std::size_t kRowBlockRows = 20;
inline constexpr std::size_t kBlockBufferSize = 32000;
inline constexpr std::size_t kRecordBufferSize = 32000;
inline constexpr std::size_t kTextBufferSize = 65500;
inline constexpr std::size_t kMaxPaneText = 30999;  // longest text a save stores
inline constexpr std::size_t kUserHeaderSize = 72;
inline constexpr std::size_t kUserMarkSize = 4;      // "$+$" and a NUL before the stream

// OpenDictionarySet results.
inline constexpr std::int16_t kOpenOk = 0;
inline constexpr std::int16_t kOpenInstallationIncomplete = 1;
inline constexpr std::int16_t kOpenReported = 99;

struct KeywordRow {
  std::string text;  // displayed form: key form with its leading capitals restored
  std::uint32_t recordNumber = 0;
  std::uint8_t state = 0;
  std::uint16_t capitalCount = 0;
  std::uint32_t userRecord = 0;
};

// The version button's state: 1 = user's text, 2 = dictionary text.
struct VersionState {
  int shownVersion = 2;
  int nextVersion = 1;
  int otherVersion = 0;
  friend bool operator==(const VersionState&, const VersionState&) = default;
};

struct EntryPane {
  std::string title;
  std::string text;  // cp1252, line breaks CR LF
  bool editable = false;
  bool versionButtonEnabled = false;
  bool saveButtonEnabled = false;
};

enum class AddOutcome { added, alreadyPresent, declined, failed };
enum class DeleteOutcome { deleted, notUserEntry, notFound, declined, failed };

class DictionaryEngine {
 public:
  DictionaryEngine(EngineUser& user, UiLanguage language);
  ~DictionaryEngine();
  DictionaryEngine(const DictionaryEngine&) = delete;
  DictionaryEngine& operator=(const DictionaryEngine&) = delete;

  // Resources and the data set.
  bool AcquireEngine();
  void ReleaseEngine();
  std::int16_t OpenDictionarySet(Direction direction);
  std::int16_t CloseDictionarySet();
  // The dictionary command's report of a failed open, by OpenDictionarySet's result.
  void ReportFailedOpen(std::int16_t result);
  // What a dictionary command shows when AcquireEngine fails.
  void ReportNoMemory(Direction direction);
  // A directory to use instead of the setting "PARLINO-ED" (the command line's --dir).
  void SetDirectoryOverride(std::string directory) { directoryOverride_ = std::move(directory); }
  // Reads "DEBUG"; once on, the flag stays on.
  void ReadDebugFlag();
  bool IsOpen() const { return open_; }
  bool debug() const { return debug_; }
  void SetOwnerWindow(void* window) { ownerWindow_ = window; }
  // The instance's state handle from GETMOLBAGV, which the window hands back to the library
  // (SETMOLBAGV) whenever it is activated.
  void* instanceState() const { return instanceState_; }
  UiLanguage language() const { return language_; }
  const std::string& helpFilePath() const { return helpFilePath_; }
  const std::string& dictionaryDirectory() const { return directory_; }
  std::uint32_t entryCount() const { return entryCount_; }
  std::string DataFilePath(std::string_view fileName) const { return DataSetPath(directory_, fileName); }
  const DataSetFileNames& fileNames() const { return names_; }

  // The keyword list. Results: 1 list refilled, 0 unchanged.
  int FillListForward(std::string_view text, int mode);
  int FillListBackward(std::string_view text, int mode);
  std::uint32_t AdjustPrefixStart(std::string& text, KeyBuffer& found, std::uint32_t recordNumber);
  void ShowRows();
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

  // Entry retrieval.
  int ShowEntry(int countLookup);
  int ShowVersion(char version);
  // needed: how many bytes of the expanded block the caller will read.
  int LoadBlock(std::string_view path, std::uint32_t block, std::uint32_t needed = 31000);
  void LoadUserText(std::uint32_t position);
  void ForgetCachedBlock() {
    cachedBlock_ = -1;
    heldFrameBlock_ = -1;
  }
  const EntryPane& pane() const { return pane_; }
  const VersionState& versions() const { return versions_; }
  const std::string& caption() const { return caption_; }
  std::int32_t currentRecord() const { return currentRecord_; }
  const std::string& currentKeyword() const { return currentKeyword_; }
  const OffsetRecord& currentOffsetRecord() const { return offsetRecord_; }
  std::int32_t cachedBlock() const { return cachedBlock_; }
  std::uint32_t blockLoads() const { return blockLoads_; }

  // User entries.
  // The user typing in the entry pane.
  void EditPane(std::string text);
  bool entryChanged() const { return entryChanged_; }
  int SaveEntry();
  // The save button: SaveEntry, then the pane shows the user's version.
  int SaveFromButton();
  int OfferSave();
  AddOutcome AddKeyword(std::string_view text);
  DeleteOutcome DeleteKeyword(std::size_t row);
  // Every keyword in the index whose entry the user changed or added, in key order.
  std::vector<KeywordRow> UserEntryRows();
  static std::int32_t CompressInPlace(std::uint8_t* buffer, std::int32_t length);

 private:
  class OffsetFileLock;

  void FreeBuffers();
  void SwitchToInstance() const;
  void ShowIsamErrorInDebug() const;
  // The start of both list fills: the first key not below text into found, its record
  // number, or 0 (with the library's box in debug mode) when there is none.
  std::uint32_t FirstKeyNotBelow(std::string_view text, KeyBuffer& found);
  void Notice(MessageId id, std::string_view insert = {}) const;
  bool Ask(MessageId id, std::string_view insert = {}) const;
  std::int16_t OpenKeywordIndex(const std::string& indexPath);
  void StoreRow(std::size_t index, const KeyBuffer& found, std::uint32_t recordNumber);
  std::string DictionaryText() const;
  bool ShowDictionaryVersionText();
  std::int16_t ReadUserRecord(std::uint32_t position, std::uint32_t length);
  bool EnsureUserRecordFile();
  int WriteUserRecord(std::string_view text, const OffsetRecord& before);
  void ReleaseUserRecord(std::uint32_t position) const;
  void SetTitle(bool userVersion);

  EngineUser& user_;
  UiLanguage language_;
  void* ownerWindow_ = nullptr;
  bool debug_ = false;

  // Resources (AcquireEngine .. ReleaseEngine).
  bool acquired_ = false;
  bool open_ = false;
  void* instanceState_ = nullptr;
  MovableBlock blockBuffer_;
  MovableBlock recordBuffer_;
  MovableBlock textBuffer_;
  std::array<KeywordRow, kRowBlockRows> rows_{};

  // The open data set.
  Direction direction_ = Direction::englishGerman;
  DataSetFileNames names_{};
  std::string directory_;
  std::string directoryOverride_;
  std::string helpFilePath_;
  platform::FileHandle offsetFile_ = platform::kNoFile;
  std::uint32_t entryCount_ = 0;

  // The list.
  std::size_t rowCount_ = 0;
  std::string topKey_;
  std::string bottomKey_;
  int scrollPosition_ = 0;
  std::optional<std::size_t> selectedRow_;

  // The entry shown.
  std::int32_t cachedBlock_ = -1;
  std::int32_t cachedBlockLength_ = 0;   // bytes of BlockBuffer expanded so far
  bool cachedBlockComplete_ = false;      // the whole block is expanded
  std::int32_t heldFrameBlock_ = -1;      // the block whose frame RecordBuffer holds
  std::size_t heldFrameLength_ = 0;
  std::uint32_t blockLoads_ = 0;
  std::int32_t currentRecord_ = 0;
  std::string currentKeyword_;
  std::array<char, 200> foundKey_{};
  OffsetRecord offsetRecord_{};
  VersionState versions_{};
  EntryPane pane_;
  std::string caption_;
  bool entryChanged_ = false;
};

}  // namespace parlino::engine
