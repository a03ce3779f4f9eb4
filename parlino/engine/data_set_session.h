// The open data set and the engine's instance: the buffers and the ISAM instance that a
// dictionary command acquires, the data set of one direction while it is open, and the
// engine's way of reporting to its user.
//
// Every group of ISAM calls first makes the instance "RIDERARERAVA" current, since the
// library serves several clients through one current-instance pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/dataset/file_names.h"
#include "parlino/dataset/user_record.h"
#include "parlino/engine/engine_user.h"
#include "parlino/engine/isam_files.h"
#include "parlino/settings/shared_settings.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/movable_block.h"
#include "platform/kernel/window_handle.h"

namespace parlino::engine {

using dataset::DataSetFileNames;
using dataset::Direction;

inline constexpr std::string_view kInstanceName = "RIDERARERAVA";
inline constexpr std::size_t kBlockBufferSize = 32000;
inline constexpr std::size_t kRecordBufferSize = dataset::kMaxUserRecordSize;

// OpenDictionarySet results.
inline constexpr std::int16_t kOpenOk = 0;
inline constexpr std::int16_t kOpenInstallationIncomplete = 1;
inline constexpr std::int16_t kOpenReported = 99;

class DataSetSession {
 public:
  DataSetSession(EngineUser& user, UiLanguage language) : user_(user), language_(language) {}
  ~DataSetSession();
  DataSetSession(const DataSetSession&) = delete;
  DataSetSession& operator=(const DataSetSession&) = delete;

  // The buffers and the instance. False when memory is out or the library refused the
  // instance; nothing is then left held.
  bool Acquire();
  void Release();
  bool IsAcquired() const { return acquired_; }

  std::int16_t Open(Direction direction);
  // Closes the data set and releases the resources; an ISAM error leaves them held.
  std::int16_t Close();
  bool IsOpen() const { return open_; }
  // The dictionary command's report of a failed open, by Open's result.
  void ReportFailedOpen(std::int16_t result);
  // What a dictionary command shows when Acquire fails.
  void ReportNoMemory(Direction direction);

  // A directory to use instead of the setting "PARLINO-ED" (the command line's --dir).
  void SetDirectoryOverride(std::string directory) { directoryOverride_ = std::move(directory); }
  // Reads "DEBUG"; once on, the flag stays on.
  void ReadDebugFlag();
  bool debug() const { return debug_; }
  void SetOwnerWindow(platform::WindowHandle window) { ownerWindow_ = window; }
  // The instance's state handle from GETMOLBAGV, which the window hands back to the library
  // (SETMOLBAGV) whenever it is activated.
  void* instanceState() const { return instanceState_; }
  UiLanguage language() const { return language_; }
  const std::string& helpFilePath() const { return helpFilePath_; }
  const std::string& dictionaryDirectory() const { return directory_; }
  std::uint32_t entryCount() const { return entryCount_; }
  std::string DataFilePath(std::string_view fileName) const { return dataset::DataSetPath(directory_, fileName); }
  const DataSetFileNames& fileNames() const { return names_; }
  platform::FileHandle offsetFile() const { return offsetFile_; }

  // BlockBuffer: an expanded block. RecordBuffer: a frame as read, or a user record.
  // TextBuffer: the codec's work area.
  std::uint8_t* blockBuffer() const { return blockBuffer_.get(); }
  std::uint8_t* recordBuffer() const { return recordBuffer_.get(); }
  std::uint8_t* textBuffer() const { return textBuffer_.get(); }

  void SwitchToInstance() const;
  void ShowIsamErrorInDebug() const;
  void Notice(MessageId id, std::string_view insert = {}) const;
  bool Ask(MessageId id, std::string_view insert = {}) const;
  EngineUser& user() const { return user_; }

 private:
  void FreeBuffers();
  std::int16_t OpenKeywordIndex(const std::string& indexPath);

  EngineUser& user_;
  UiLanguage language_;
  platform::WindowHandle ownerWindow_ = platform::kNoWindow;
  bool debug_ = false;

  bool acquired_ = false;
  bool open_ = false;
  void* instanceState_ = nullptr;
  platform::MovableBlock blockBuffer_;
  platform::MovableBlock recordBuffer_;
  platform::MovableBlock textBuffer_;

  Direction direction_ = Direction::englishGerman;
  DataSetFileNames names_{};
  std::string directory_;
  std::string directoryOverride_;
  std::string helpFilePath_;
  platform::FileHandle offsetFile_ = platform::kNoFile;
  std::uint32_t entryCount_ = 0;
};

}  // namespace parlino::engine
