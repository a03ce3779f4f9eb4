// The engine's resources and the opening and closing of a data set.
#include "parlino/engine/data_set_session.h"

#include <unistd.h>

#include "molbawin/include/molbawin.h"
#include "parlino/codec/codec.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/dos_error.h"

namespace parlino::engine {

// Runs a session on one data set: Acquire gets the buffers and registers the ISAM instance, Open
// finds the dictionary directory and opens keyword index and offset file, Close shuts both and
// releases the rest. The order is fixed: Open refuses without Acquire, and after a successful
// Close a new Open needs Acquire again. ReportFailedOpen turns Open's result into a message,
// unless the user has been told already. The destructor tests acquired_ separately because a
// session may never have been opened, and because Close skips Release when closing the index
// fails.
DataSetSession::~DataSetSession() {
  if (open_) Close();
  if (acquired_) Release();
}

void DataSetSession::SwitchToInstance() const { SWTMOLBA(kInstanceName.data()); }

void DataSetSession::ShowIsamErrorInDebug() const {
  if (debug_) VIEWMOLBAERROR(platform::owner_pointer(ownerWindow_));
}

void DataSetSession::Notice(MessageId id, std::string_view insert) const {
  user_.ShowNotice(MessageText(id, language_, insert));
}

bool DataSetSession::Ask(MessageId id, std::string_view insert) const {
  return user_.AskYesNo(MessageText(id, language_, insert));
}

// Only switches debugging on; a setting that is off leaves debug_ as it was.
void DataSetSession::ReadDebugFlag() {
  if (settings::ReadDebugSetting()) debug_ = true;
}

bool DataSetSession::Acquire() {
  if (acquired_) return true;
  // The text buffer has the size of the codec's work area because BlockCache lends it to
  // ExpandBlock as that.
  if (!blockBuffer_.allocate(kBlockBufferSize) || !recordBuffer_.allocate(kRecordBufferSize) ||
      !textBuffer_.allocate(codec::kWorkAreaSize)) {
    FreeBuffers();
    return false;
  }
  // A failed registration or sizing releases what was obtained, so that the next command
  // does not find the name taken.
  if (REGMOLBA(kInstanceName.data()) != 0) {
    ShowIsamErrorInDebug();
    FreeBuffers();
    return false;
  }
  instanceState_ = GETMOLBAGV();
  if (LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0) != 0) {
    ShowIsamErrorInDebug();
    UNRMOLBA(kInstanceName.data());
    instanceState_ = nullptr;
    FreeBuffers();
    return false;
  }
  acquired_ = true;
  return true;
}

void DataSetSession::FreeBuffers() {
  blockBuffer_.release();
  recordBuffer_.release();
  textBuffer_.release();
}

// Closes no files, so an open session must go through Close first. The instance is unregistered
// only while acquired_ is set, so a second call does not unregister it again.
void DataSetSession::Release() {
  FreeBuffers();
  if (acquired_) UNRMOLBA(kInstanceName.data());
  instanceState_ = nullptr;
  acquired_ = false;
}

// The direction comes as an argument: direction_ is set by Open, which gets that far only after
// the memory was obtained.
void DataSetSession::ReportNoMemory(Direction direction) {
  Notice(direction == Direction::englishGerman ? MessageId::notEnoughMemoryEnglishCommand
                                               : MessageId::notEnoughMemoryGermanCommand);
}

std::int16_t DataSetSession::Open(Direction direction) {
  if (!acquired_) return kOpenInstallationIncomplete;
  direction_ = direction;
  names_ = dataset::FileNamesOf(direction);
  for (;;) {
    directory_ =
        directoryOverride_.empty() ? settings::ReadDictionaryDirectory(settings::kPathLimit) : directoryOverride_;
    if (directory_.empty()) {
      if (user_.AskDictionaryDirectory()) continue;
      return kOpenReported;
    }
    helpFilePath_ = directory_ + (language_ == UiLanguage::german ? "\\parlino.hlp" : "\\parlinoe.hlp");
    // The system tests the upper-cased path, which the platform matches without regard to
    // case; the path as formed is tried first because its exact case resolves at once.
    std::string indexPath = DataFilePath(names_.keywordIndex);
    int exists = platform::files().exists(indexPath);
    if (exists == platform::kDosFileNotFound || exists == platform::kDosPathNotFound) {
      indexPath = platform::ansi_upper(indexPath);
      exists = platform::files().exists(indexPath);
    }
    if (exists == 0) return OpenKeywordIndex(indexPath);
    if (exists == platform::kDosFileNotFound || exists == platform::kDosPathNotFound) {
      // With the override cleared, the next pass takes the directory from the settings; left in
      // place, the one that just failed would be tried again.
      directoryOverride_.clear();
      if (user_.AskDictionaryDirectory()) continue;
      return kOpenReported;
    }
    if (exists == platform::kDosTooManyOpenFiles) {
      user_.ShowSystemStop(kSystemStopCaption, TooManyOpenFilesText(language_));
      return kOpenInstallationIncomplete;
    }
    Notice(MessageId::fileTestFailedAtOpen, LowerHex(static_cast<unsigned>(exists)));
    return kOpenReported;
  }
}

// The first of the files a session writes (keyword index, offset file, an existing user
// record file) that the user may not write; empty when all may be written.
std::string DataSetSession::UnwritableFile() const {
  for (const std::string_view name : {names_.keywordIndex, names_.offsetFile, names_.userRecordFile}) {
    const std::string host = platform::resolve_path(DataFilePath(name));
    // Existence is asked first because W_OK fails for a missing file too: a user record file not
    // yet created would otherwise be named as unwritable.
    if (::access(host.c_str(), F_OK) == 0 && ::access(host.c_str(), W_OK) != 0) return host;
  }
  return {};
}

// True means the caller may go on and write; false means the user has been told which file
// prevents it, and the caller must stop.
bool DataSetSession::RefuseWhenReadOnly() const {
  if (!readOnly()) return true;
  Notice(MessageId::dataSetReadOnly, readOnlyFile_);
  return false;
}

std::int16_t DataSetSession::OpenKeywordIndex(const std::string& indexPath) {
  SwitchToInstance();
  readOnlyFile_ = UnwritableFile();
  // The same readOnly() decides here and for the offset file below, so the two are opened in
  // matching modes.
  const std::int16_t opened =
      LOCOPNFIL(kKeywordIndexFile, indexPath.c_str(), readOnly() ? kIndexReadOnly : kIndexSharedPermanent);
  if (opened != 0) {
    ShowIsamErrorInDebug();
    return opened;
  }
  entryCount_ = LOCIDXENT(kKeywordIndexFile);
  const std::string offsetPath = DataFilePath(names_.offsetFile);
  const platform::Access access = readOnly() ? platform::Access::read_only : platform::Access::read_write;
  if (platform::files().open(offsetPath, access, platform::Share::deny_none, offsetFile_) != 0) {
    offsetFile_ = platform::kNoFile;
    // The index is already open but open_ is not yet set, so Close would return at once; the index
    // has to be closed here.
    SwitchToInstance();
    LOCCLSFIL(kKeywordIndexFile, 0);
    return kOpenInstallationIncomplete;
  }
  open_ = true;
  return kOpenOk;
}

std::int16_t DataSetSession::Close() {
  if (!open_) return 0;
  platform::files().close(offsetFile_);
  offsetFile_ = platform::kNoFile;
  // Cleared before the index is closed, so that another Close after a failure below does not close
  // the offset file twice.
  open_ = false;
  SwitchToInstance();
  const std::int16_t closed = LOCCLSFIL(kKeywordIndexFile, 0);
  if (closed != 0) {
    ShowIsamErrorInDebug();
    return closed;
  }
  Release();
  return 0;
}

void DataSetSession::ReportFailedOpen(std::int16_t result) {
  switch (result) {
    case kOpenOk:
    case kOpenReported:
      return;
    case kOpenInstallationIncomplete:
      Notice(MessageId::installationIncorrect);
      return;
    case MOLBA_ERR_OPEN:
      Notice(direction_ == Direction::englishGerman ? MessageId::inUseOrMacroEnglishCommand
                                                    : MessageId::inUseOrMacroGermanCommand);
      return;
    case MOLBA_ERR_IN_USE:
      Notice(MessageId::dictionaryInUse);
      return;
    default:
      // In debug mode OpenKeywordIndex has already shown the ISAM error behind such a result, so a
      // second message is left out.
      if (!debug_) Notice(MessageId::fatalOpenError, std::to_string(result));
      return;
  }
}

}  // namespace parlino::engine
