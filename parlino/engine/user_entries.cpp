// The user's own entries: saving a text, the save prompt, adding and deleting keywords.
//
// Programs sharing a data set serialise every read-modify-write of the offset file, and
// the choice of a new keyword's record number, through one byte lock on the offset file:
// two programs adding keywords at the same moment get different record numbers, and a
// save never works on a record another program is rewriting.
#include <chrono>
#include <cstring>
#include <thread>

#include "molbawin/include/molbawin.h"
#include "parlino/codec/codec.h"
#include "parlino/engine/dictionary_engine.h"
#include "parlino/engine/offset_file.h"
#include "parlino/engine/user_record.h"
#include "platform/kernel/dos_error.h"

namespace parlino::engine {
namespace {

constexpr std::uint16_t kUserFileShared = 7;
constexpr std::uint16_t kUserFileCreateMode = 6;
constexpr std::uint16_t kUserFileRecordLength = 30;
constexpr std::uint16_t kUserFileExtension = 1024;
constexpr std::size_t kPaneLimit = 31000;
constexpr std::size_t kAddedEntryStart = 79;

// Far beyond any offset file's records, so that it never meets a data byte.
constexpr std::uint32_t kUpdateLockByte = 0xFFFFFFF0u;
constexpr int kLockAttempts = 2000;
constexpr auto kLockPause = std::chrono::milliseconds(1);

}  // namespace

// Holds the offset file's update lock for one operation; another program's hold is waited
// out for a short while.
class DictionaryEngine::OffsetFileLock {
 public:
  explicit OffsetFileLock(platform::FileHandle file) : file_(file) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      const int error = platform::files().lock_byte(file_, kUpdateLockByte);
      if (error == 0) {
        held_ = true;
        return;
      }
      if (error != platform::kDosLockViolation) return;
      std::this_thread::sleep_for(kLockPause);
    }
  }
  ~OffsetFileLock() {
    if (held_) platform::files().unlock_byte(file_, kUpdateLockByte);
  }
  OffsetFileLock(const OffsetFileLock&) = delete;
  OffsetFileLock& operator=(const OffsetFileLock&) = delete;
  bool held() const { return held_; }

 private:
  platform::FileHandle file_;
  bool held_ = false;
};

void DictionaryEngine::EditPane(std::string text) {
  pane_.text = std::move(text);
  entryChanged_ = true;
  pane_.saveButtonEnabled = true;
}

std::int32_t DictionaryEngine::CompressInPlace(std::uint8_t* buffer, std::int32_t length) {
  constexpr std::int32_t kWorkSize = 65500;
  constexpr std::int32_t kOutputSize = 31300;
  constexpr std::int32_t kOutputCapacity = 31000;
  MovableBlock work;
  MovableBlock output;
  if (!work.Allocate(kWorkSize) || !output.Allocate(kOutputSize)) return 0;
  const std::int32_t c = codec::CompressBlock(3, output.get(), kOutputCapacity, buffer, length, work.get(), kWorkSize);
  if (c <= 0) return 0;
  std::memcpy(buffer, output.get(), static_cast<std::size_t>(c));
  return c;
}

// Creates the user record file at the first save. False after a reported failure.
bool DictionaryEngine::EnsureUserRecordFile() {
  const std::string path = DataFilePath(names_.userRecordFile);
  const int exists = platform::files().exists(path);
  if (exists == 0) return true;
  if (exists != platform::kDosFileNotFound) {
    Notice(MessageId::userFileTestFailed, LowerHex(static_cast<unsigned>(exists)));
    return false;
  }
  SwitchToInstance();
  if (LOCCREDAT(2, path.c_str(), kUserFileRecordLength, kUserFileExtension, kUserFileCreateMode) != 0) {
    ShowIsamErrorInDebug();
    // A program that does not take the offset-file lock may have created it meanwhile.
    if (platform::files().exists(path) == 0) return true;
    Notice(MessageId::userFileOpenFailed);
    return false;
  }
  SwitchToInstance();
  LOCCLSFIL(2, 0);
  return true;
}

void DictionaryEngine::ReleaseUserRecord(std::uint32_t position) const {
  SwitchToInstance();
  if (LOCRETVREC(2, position) != 0) ShowIsamErrorInDebug();
}

// Stores a non-empty text as the entry's new user record (file 2 open). 1 done, 0 failed.
int DictionaryEngine::WriteUserRecord(std::string_view text, const OffsetRecord& before) {
  UserRecordHeader header;
  header.key = HeaderKeyFrom(foundKey_);
  header.buildTag = before.buildTag;
  header.capitalCount = before.capitalCount;
  const auto record = BuildUserRecord(header, text);
  if (!record) {
    Notice(MessageId::entryTooLong);
    return 1;
  }
  heldFrameBlock_ = -1;
  std::memcpy(recordBuffer_.get(), record->data(), record->size());
  const auto size = static_cast<std::uint32_t>(record->size());
  SwitchToInstance();
  const std::uint32_t position = LOCNEWVREC(2, size);
  if (position == 0 || LOCWRTVREC(2, position, recordBuffer_.get(), size) != 0) {
    ShowIsamErrorInDebug();
    if (position != 0) ReleaseUserRecord(position);
    Notice(MessageId::entryNotSaved);
    return 0;
  }
  OffsetRecord after = before;
  after.userRecord = position;
  if (after.state == kStateShipped) after.state = kStateEdited;
  if (WriteOffsetRecord(offsetFile_, static_cast<std::uint32_t>(currentRecord_), after) != OffsetIo::ok) {
    Notice(MessageId::offsetWriteFailed);
    ReleaseUserRecord(position);
    return 0;
  }
  offsetRecord_ = after;
  if ((before.state == kStateEdited || before.state == kStateAdded) && before.userRecord != 0) {
    ReleaseUserRecord(before.userRecord);
  }
  return 1;
}

int DictionaryEngine::SaveEntry() {
  if (!open_ || currentRecord_ <= 0) return 0;
  // Under the lock every writer takes: another program's first save may be creating the
  // user record file, which is open exclusively until its creation is complete.
  OffsetFileLock lock(offsetFile_);
  if (!lock.held()) {
    Notice(MessageId::offsetFileLocked);
    return 0;
  }
  if (!EnsureUserRecordFile()) return 0;
  OffsetRecord before;
  switch (ReadOffsetRecord(offsetFile_, static_cast<std::uint32_t>(currentRecord_), before)) {
    case OffsetIo::seekFailed:
      Notice(MessageId::saveSeekFailed);
      return 0;
    case OffsetIo::transferFailed:
      Notice(MessageId::offsetFileDefective);
      return 0;
    case OffsetIo::ok:
      break;
  }
  offsetRecord_ = before;
  const std::string path = DataFilePath(names_.userRecordFile);
  SwitchToInstance();
  if (LOCOPNFIL(2, path.c_str(), kUserFileShared) != 0) {
    Notice(MessageId::userFileOpenFailed);
    ShowIsamErrorInDebug();
    return 0;
  }
  int result = 1;
  const std::string_view text = pane_.text;
  if (text.size() >= kPaneLimit) {
    Notice(MessageId::entryTooLong);
  } else if (!text.empty()) {
    result = WriteUserRecord(text, before);
  } else {
    OffsetRecord after = before;
    after.userRecord = 0;
    if (after.state == kStateEdited) after.state = kStateShipped;
    if (WriteOffsetRecord(offsetFile_, static_cast<std::uint32_t>(currentRecord_), after) != OffsetIo::ok) {
      Notice(MessageId::offsetWriteFailedOnEmpty);
      result = 0;
    } else {
      offsetRecord_ = after;
      if ((before.state == kStateEdited || before.state == kStateAdded) && before.userRecord != 0) {
        ReleaseUserRecord(before.userRecord);
      }
    }
  }
  SwitchToInstance();
  LOCCLSFIL(2, 0);
  if (offsetRecord_.state != kStateAdded) versions_.otherVersion = 1;
  return result;
}

int DictionaryEngine::SaveFromButton() {
  const int result = SaveEntry();
  ShowRows();
  entryChanged_ = false;
  SetTitle(true);
  versions_.shownVersion = 1;
  versions_.nextVersion = 2;
  pane_.versionButtonEnabled = true;
  pane_.saveButtonEnabled = false;
  return result;
}

int DictionaryEngine::OfferSave() {
  if (!entryChanged_) return 1;
  if (Ask(MessageId::offerSave, currentKeyword_)) {
    SaveEntry();
    ShowRows();
  }
  entryChanged_ = false;
  pane_.saveButtonEnabled = false;
  return 1;
}

AddOutcome DictionaryEngine::AddKeyword(std::string_view text) {
  if (!open_ || text.empty()) return AddOutcome::failed;
  const std::size_t capitals = CountCapitals(text);
  const std::string keyForm = LowerLeading(text, capitals);
  const KeyBuffer key = MakeKeyBuffer(keyForm);
  SwitchToInstance();
  if (LOCEQLKEY(0, key.data()) != 0) {
    Notice(MessageId::keywordExists, text);
    return AddOutcome::alreadyPresent;
  }
  if (!Ask(MessageId::askAddKeyword, text)) return AddOutcome::declined;

  {
    OffsetFileLock lock(offsetFile_);
    if (!lock.held()) {
      Notice(MessageId::offsetFileLocked);
      return AddOutcome::failed;
    }
    const std::uint32_t recordNumber = NextOffsetRecordNumber(offsetFile_);
    OffsetRecord added;
    added.state = kStateAdded;
    added.capitalCount = static_cast<std::uint16_t>(capitals);
    // The record is written before its key: a key never names a record that is not there,
    // and an interrupted add leaves at most a record without a keyword.
    if (recordNumber == 0 || WriteOffsetRecord(offsetFile_, recordNumber, added) != OffsetIo::ok) {
      Notice(MessageId::offsetWriteFailed);
      return AddOutcome::failed;
    }
    SwitchToInstance();
    if (LOCADDKEY(0, key.data(), recordNumber, 0) != 0) {
      const std::int16_t error = ERRMOLBA();
      ShowIsamErrorInDebug();
      if (error == 2) Notice(MessageId::keywordAddedMeanwhile);
      return error == 2 ? AddOutcome::alreadyPresent : AddOutcome::failed;
    }
  }
  FillListForward(keyForm, 0);
  SelectRow(0);
  ShowEntry(0);
  pane_.text = std::string(text.substr(0, std::min(text.size(), kAddedEntryStart)));
  entryChanged_ = true;
  pane_.saveButtonEnabled = true;
  return AddOutcome::added;
}

DeleteOutcome DictionaryEngine::DeleteKeyword(std::size_t rowIndex) {
  if (!open_ || rowIndex >= rowCount_) return DeleteOutcome::notFound;
  const KeywordRow row = rows_[rowIndex];
  if (row.state != kStateAdded) {
    Notice(MessageId::onlyUserEntriesDeletable);
    return DeleteOutcome::notUserEntry;
  }
  const KeyBuffer key = MakeKeyBuffer(LowerLeading(row.text, row.capitalCount));
  SwitchToInstance();
  const std::uint32_t r = LOCEQLKEY(0, key.data());
  if (r == 0) return DeleteOutcome::notFound;
  if (!Ask(MessageId::askDeleteKeyword, row.text)) return DeleteOutcome::declined;

  OffsetFileLock lock(offsetFile_);
  if (!lock.held()) {
    Notice(MessageId::offsetFileLocked);
    return DeleteOutcome::failed;
  }
  SwitchToInstance();
  if (LOCDELCHK(0, key.data(), r) != 0) {
    ShowIsamErrorInDebug();
    return DeleteOutcome::failed;
  }
  // The record as it is now: another program may have saved a text since the list was read.
  OffsetRecord record;
  ReadOffsetRecord(offsetFile_, r, record);
  if (record.userRecord != 0) {
    const std::string path = DataFilePath(names_.userRecordFile);
    SwitchToInstance();
    if (LOCOPNFIL(2, path.c_str(), kUserFileShared) == 0) {
      // The keyword's record stays in the file and stops naming the text before the text is
      // released: an interrupted delete leaves at most a text nothing names, never a record
      // naming released room.
      const std::uint32_t text = record.userRecord;
      record.userRecord = 0;
      if (WriteOffsetRecord(offsetFile_, r, record) == OffsetIo::ok) ReleaseUserRecord(text);
      SwitchToInstance();
      LOCCLSFIL(2, 0);
    } else {
      ShowIsamErrorInDebug();
    }
  }
  FillListForward(topKey_, 0);
  SelectRow(0);
  ShowEntry(0);
  return DeleteOutcome::deleted;
}

}  // namespace parlino::engine
