#include "parlino/engine/user_entries.h"

#include <algorithm>
#include <cstring>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/user_record.h"
#include "parlino/engine/offset_file.h"
#include "parlino/engine/offset_file_lock.h"
#include "platform/kernel/dos_error.h"

namespace parlino::engine {
namespace {

using dataset::EntryState;

constexpr std::uint16_t kUserFileRecordLength = 30;
constexpr std::uint16_t kUserFileExtension = 1024;
// An added keyword's pane starts with at most this much of the keyword.
constexpr std::size_t kAddedEntryStart = 79;

bool NamesUserRecord(const OffsetRecord& record) {
  return dataset::IsUserEntry(record.state) && record.userRecord != 0;
}

// A change is reported done only once it is on disk, and each file a change touches is made
// durable before the next file is written, in the order that lets a crash leave at most a
// text or a record that nothing names: a user record before the OffsetRecord that names it,
// an OffsetRecord before the keyword that leads to it, a keyword's removal before its text
// is released.
bool OffsetFileDurable(platform::FileHandle offsetFile) { return platform::files().commit(offsetFile) == 0; }

// The ISAM file's writes made durable (the session's instance current).
bool IsamFileDurable(std::int16_t file) { return LOCFLSFIL(file) == 0; }

}  // namespace

// Creates the user record file at the first save. False after a reported failure.
bool UserEntries::EnsureUserRecordFile() {
  const std::string path = session_.DataFilePath(session_.fileNames().userRecordFile);
  const int exists = platform::files().exists(path);
  if (exists == 0) return true;
  if (exists != platform::kDosFileNotFound) {
    session_.Notice(MessageId::userFileTestFailed, LowerHex(static_cast<unsigned>(exists)));
    return false;
  }
  session_.SwitchToInstance();
  if (const std::int16_t error =
          LOCCREDAT(kUserRecordFile, path.c_str(), kUserFileRecordLength, kUserFileExtension, kUserFileCreateMode);
      error != 0) {
    session_.ShowIsamErrorInDebug();
    // A program that does not take the offset-file lock may have created it meanwhile. Any
    // other failure made no file that could be used.
    if (error == MOLBA_ERR_DATA_EXISTS) return true;
    session_.Notice(MessageId::userFileOpenFailed);
    return false;
  }
  session_.SwitchToInstance();
  LOCCLSFIL(kUserRecordFile, 0);
  return true;
}

void UserEntries::ReleaseUserRecord(std::uint32_t position) const {
  session_.SwitchToInstance();
  if (LOCRETVREC(kUserRecordFile, position) != 0 || !IsamFileDurable(kUserRecordFile)) session_.ShowIsamErrorInDebug();
}

// Stores a non-empty text as the entry's new user record (the user record file open).
// 1 done, 0 failed.
int UserEntries::WriteUserRecord(std::string_view text, const OffsetRecord& before) {
  dataset::UserRecordHeader header;
  header.key = dataset::HeaderKeyFrom(view_.foundKey());
  header.buildTag = before.buildTag;
  header.capitalCount = before.capitalCount;
  const auto record = dataset::BuildUserRecord(header, text);
  if (!record) {
    session_.Notice(MessageId::entryTooLong);
    return 1;
  }
  cache_.ForgetHeldFrame();
  std::memcpy(session_.recordBuffer(), record->data(), record->size());
  const auto size = static_cast<std::uint32_t>(record->size());
  session_.SwitchToInstance();
  const std::uint32_t position = LOCNEWVREC(kUserRecordFile, size);
  if (position == 0 || LOCWRTVREC(kUserRecordFile, position, session_.recordBuffer(), size) != 0 ||
      !IsamFileDurable(kUserRecordFile)) {
    session_.ShowIsamErrorInDebug();
    if (position != 0) ReleaseUserRecord(position);
    session_.Notice(MessageId::entryNotSaved);
    return 0;
  }
  OffsetRecord after = before;
  after.userRecord = position;
  if (after.state == EntryState::shipped) after.state = EntryState::edited;
  const auto recordNumber = static_cast<std::uint32_t>(view_.currentRecord());
  if (WriteOffsetRecord(session_.offsetFile(), recordNumber, after) != OffsetIo::ok) {
    session_.Notice(MessageId::offsetWriteFailed);
    ReleaseUserRecord(position);
    return 0;
  }
  view_.SetCurrentOffsetRecord(after);
  if (!OffsetFileDurable(session_.offsetFile())) {
    // The offset file may name the new record already: it stays, and so does the old one.
    session_.Notice(MessageId::offsetWriteFailed);
    return 0;
  }
  if (NamesUserRecord(before)) ReleaseUserRecord(before.userRecord);
  return 1;
}

int UserEntries::SaveEntry() {
  if (!session_.IsOpen() || view_.currentRecord() <= 0) return 0;
  if (!session_.RefuseWhenReadOnly()) return 0;
  const auto recordNumber = static_cast<std::uint32_t>(view_.currentRecord());
  // Under the lock every writer takes: another program's first save may be creating the
  // user record file, which is open exclusively until its creation is complete.
  OffsetFileLock lock(session_.offsetFile());
  if (!lock.held()) {
    session_.Notice(MessageId::offsetFileLocked);
    return 0;
  }
  if (!EnsureUserRecordFile()) return 0;
  OffsetRecord before;
  switch (ReadOffsetRecord(session_.offsetFile(), recordNumber, before)) {
    case OffsetIo::seekFailed:
      session_.Notice(MessageId::saveSeekFailed);
      return 0;
    case OffsetIo::transferFailed:
      session_.Notice(MessageId::offsetFileDefective);
      return 0;
    case OffsetIo::ok:
      break;
  }
  view_.SetCurrentOffsetRecord(before);
  const std::string path = session_.DataFilePath(session_.fileNames().userRecordFile);
  session_.SwitchToInstance();
  if (LOCOPNFIL(kUserRecordFile, path.c_str(), kUserFileShared) != 0) {
    session_.Notice(MessageId::userFileOpenFailed);
    session_.ShowIsamErrorInDebug();
    return 0;
  }
  int result = 1;
  const std::string_view text = view_.pane().text;
  if (text.size() > dataset::kMaxUserText) {
    session_.Notice(MessageId::entryTooLong);
  } else if (!text.empty()) {
    result = WriteUserRecord(text, before);
  } else {
    OffsetRecord after = before;
    after.userRecord = 0;
    if (after.state == EntryState::edited) after.state = EntryState::shipped;
    if (WriteOffsetRecord(session_.offsetFile(), recordNumber, after) != OffsetIo::ok) {
      session_.Notice(MessageId::offsetWriteFailedOnEmpty);
      result = 0;
    } else {
      view_.SetCurrentOffsetRecord(after);
      if (!OffsetFileDurable(session_.offsetFile())) {
        session_.Notice(MessageId::offsetWriteFailedOnEmpty);
        result = 0;
      } else if (NamesUserRecord(before)) {
        ReleaseUserRecord(before.userRecord);
      }
    }
  }
  session_.SwitchToInstance();
  LOCCLSFIL(kUserRecordFile, 0);
  if (view_.currentOffsetRecord().state != EntryState::added) view_.SetOtherVersion(true);
  return result;
}

int UserEntries::SaveFromButton() {
  const int result = SaveEntry();
  list_.ShowRows();
  view_.ShowSavedUserVersion();
  return result;
}

int UserEntries::OfferSave() {
  if (!view_.entryChanged()) return 1;
  if (session_.Ask(MessageId::offerSave, view_.currentKeyword())) {
    SaveEntry();
    list_.ShowRows();
  }
  view_.EndChange();
  return 1;
}

AddOutcome UserEntries::AddKeyword(std::string_view text) {
  if (!session_.IsOpen() || text.empty()) return AddOutcome::failed;
  if (!session_.RefuseWhenReadOnly()) return AddOutcome::failed;
  const dataset::KeyForm form = dataset::MakeKeyForm(text);
  const KeyBuffer key = MakeKeyBuffer(form.key);
  session_.SwitchToInstance();
  if (LOCEQLKEY(kKeywordIndexFile, key.data()) != 0) {
    session_.Notice(MessageId::keywordExists, text);
    return AddOutcome::alreadyPresent;
  }
  if (!session_.Ask(MessageId::askAddKeyword, text)) return AddOutcome::declined;

  bool committed = true;
  {
    OffsetFileLock lock(session_.offsetFile());
    if (!lock.held()) {
      session_.Notice(MessageId::offsetFileLocked);
      return AddOutcome::failed;
    }
    const std::uint32_t recordNumber = NextOffsetRecordNumber(session_.offsetFile());
    OffsetRecord added;
    added.state = EntryState::added;
    added.capitalCount = form.capitalCount;
    // The record is written before its key: a key never names a record that is not there,
    // and an interrupted add leaves at most a record without a keyword.
    if (recordNumber == 0 || WriteOffsetRecord(session_.offsetFile(), recordNumber, added) != OffsetIo::ok ||
        !OffsetFileDurable(session_.offsetFile())) {
      session_.Notice(MessageId::offsetWriteFailed);
      return AddOutcome::failed;
    }
    session_.SwitchToInstance();
    if (LOCADDKEY(kKeywordIndexFile, key.data(), recordNumber, MOLBA_ADD_HALVES) != 0) {
      const std::int16_t error = ERRMOLBA();
      session_.ShowIsamErrorInDebug();
      if (error == MOLBA_ERR_KEY_EXISTS) session_.Notice(MessageId::keywordAddedMeanwhile);
      return error == MOLBA_ERR_KEY_EXISTS ? AddOutcome::alreadyPresent : AddOutcome::failed;
    }
    if (!IsamFileDurable(kKeywordIndexFile)) {
      // The key is in the index, perhaps not yet on disk: the list shows it all the same.
      session_.ShowIsamErrorInDebug();
      session_.Notice(MessageId::offsetWriteFailed);
      committed = false;
    }
  }
  ShowListFrom(form.key);
  if (!committed) return AddOutcome::failed;
  view_.EditPane(std::string(text.substr(0, std::min(text.size(), kAddedEntryStart))));
  return AddOutcome::added;
}

void UserEntries::ShowListFrom(const std::string& key) {
  list_.FillListForward(key, FillMode::atOrAfter);
  list_.SelectRow(0);
  view_.ShowEntry(0);
}

DeleteOutcome UserEntries::DeleteKeyword(std::size_t rowIndex) {
  if (!session_.IsOpen() || rowIndex >= list_.rowCount()) return DeleteOutcome::notFound;
  const KeywordRow row = list_.rows()[rowIndex];
  if (row.state != EntryState::added) {
    session_.Notice(MessageId::onlyUserEntriesDeletable);
    return DeleteOutcome::notUserEntry;
  }
  if (!session_.RefuseWhenReadOnly()) return DeleteOutcome::failed;
  const KeyBuffer key = MakeKeyBuffer(dataset::LowerLeading(row.text, row.capitalCount));
  session_.SwitchToInstance();
  const std::uint32_t r = LOCEQLKEY(kKeywordIndexFile, key.data());
  if (r == 0) return DeleteOutcome::notFound;
  if (!session_.Ask(MessageId::askDeleteKeyword, row.text)) return DeleteOutcome::declined;

  OffsetFileLock lock(session_.offsetFile());
  if (!lock.held()) {
    session_.Notice(MessageId::offsetFileLocked);
    return DeleteOutcome::failed;
  }
  session_.SwitchToInstance();
  if (LOCDELCHK(kKeywordIndexFile, key.data(), r) != 0) {
    session_.ShowIsamErrorInDebug();
    return DeleteOutcome::failed;
  }
  if (!IsamFileDurable(kKeywordIndexFile)) {
    // The key is gone from the index, perhaps not yet from the disk: the list no longer shows it.
    session_.ShowIsamErrorInDebug();
    session_.Notice(MessageId::offsetWriteFailed);
    ShowListFrom(list_.topKey());
    return DeleteOutcome::failed;
  }
  bool committed = true;
  // The record as it is now: another program may have saved a text since the list was read.
  OffsetRecord record;
  ReadOffsetRecord(session_.offsetFile(), r, record);
  if (record.userRecord != 0) {
    const std::string path = session_.DataFilePath(session_.fileNames().userRecordFile);
    session_.SwitchToInstance();
    if (LOCOPNFIL(kUserRecordFile, path.c_str(), kUserFileShared) == 0) {
      // The keyword's record stays in the file and stops naming the text before the text is
      // released: an interrupted delete leaves at most a text nothing names, never a record
      // naming released room.
      const std::uint32_t text = record.userRecord;
      record.userRecord = 0;
      if (WriteOffsetRecord(session_.offsetFile(), r, record) == OffsetIo::ok &&
          OffsetFileDurable(session_.offsetFile())) {
        ReleaseUserRecord(text);
      } else {
        session_.Notice(MessageId::offsetWriteFailed);
        committed = false;
      }
      session_.SwitchToInstance();
      LOCCLSFIL(kUserRecordFile, 0);
    } else {
      session_.ShowIsamErrorInDebug();
    }
  }
  ShowListFrom(list_.topKey());
  return committed ? DeleteOutcome::deleted : DeleteOutcome::failed;
}

// One walk through the index against one read of the offset file.
UserEntryScan UserEntries::UserEntryRows() {
  UserEntryScan scan;
  if (!session_.IsOpen()) return scan;
  const platform::FileHandle offsetFile = session_.offsetFile();
  std::uint32_t size = 0;
  if (platform::files().file_size(offsetFile, size) != 0) return scan;
  std::vector<std::uint8_t> offsets(size);
  const platform::IoResult read = platform::files().read_at(offsetFile, 0, offsets.data(), offsets.size());
  if (read.error != 0 || read.moved != size) return scan;
  scan.offsetFileRead = true;

  session_.SwitchToInstance();
  KeyBuffer key{};
  for (std::uint32_t r = LOCFRSKEY(kKeywordIndexFile, key.data()); r != 0;
       r = LOCNXTKEY(kKeywordIndexFile, key.data())) {
    const std::uint64_t at = dataset::OffsetRecordPosition(r);
    if (at + dataset::kOffsetRecordSize > offsets.size()) {
      scan.beyondOffsetFile.push_back(TrimFoundKey(key));
      continue;
    }
    const OffsetRecord record = dataset::DecodeOffsetRecord(
        std::span<const std::uint8_t, dataset::kOffsetRecordSize>(offsets.data() + at, dataset::kOffsetRecordSize));
    if (!dataset::IsUserEntry(record.state)) continue;
    KeywordRow row;
    row.text = dataset::UpperLeading(TrimFoundKey(key), record.capitalCount);
    row.recordNumber = r;
    row.state = record.state;
    row.capitalCount = record.capitalCount;
    row.userRecord = record.userRecord;
    scan.rows.push_back(std::move(row));
  }
  return scan;
}

}  // namespace parlino::engine
