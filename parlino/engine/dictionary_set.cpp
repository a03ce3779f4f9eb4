// The engine's resources and the opening and closing of a data set.
#include "molbawin/include/molbawin.h"
#include "parlino/engine/dictionary_engine.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/dos_error.h"

namespace parlino::engine {
namespace {

constexpr std::uint16_t kIndexSharedPermanent = 3;

}  // namespace

DictionaryEngine::DictionaryEngine(EngineUser& user, UiLanguage language) : user_(user), language_(language) {}

// A successful close already releases the engine and clears acquired_; the second test catches an
// engine that never opened a set and one whose index failed to close.
DictionaryEngine::~DictionaryEngine() {
  if (open_) CloseDictionarySet();
  if (acquired_) ReleaseEngine();
}

// data() serves as a C string because kInstanceName views a whole literal; a view of part of a
// string would have no terminator at its end.
void DictionaryEngine::SwitchToInstance() const { SWTMOLBA(kInstanceName.data()); }

void DictionaryEngine::ShowIsamErrorInDebug() const {
  if (debug_) VIEWMOLBAERROR(ownerWindow_);
}

void DictionaryEngine::Notice(MessageId id, std::string_view insert) const {
  user_.ShowNotice(MessageText(id, language_, insert));
}

bool DictionaryEngine::Ask(MessageId id, std::string_view insert) const {
  return user_.AskYesNo(MessageText(id, language_, insert));
}

void DictionaryEngine::ReadDebugFlag() {
  if (ReadDebugSetting()) debug_ = true;
}

// Takes the buffers, then the instance name, then sizes the instance; each failure undoes the
// earlier steps, so acquired_ is set only when all are held.
bool DictionaryEngine::AcquireEngine() {
  if (acquired_) return true;
  if (!blockBuffer_.Allocate(kBlockBufferSize) ||
      !recordBuffer_.Allocate(kRecordBufferSize) || !textBuffer_.Allocate(kTextBufferSize)) {
    FreeBuffers();
    return false;
  }
  rows_ = {};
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
  // The new BlockBuffer holds no block; a number kept from the old one would let LoadBlock report
  // a block as loaded that was never expanded here.
  ForgetCachedBlock();
  return true;
}

void DictionaryEngine::FreeBuffers() {
  blockBuffer_.Release();
  recordBuffer_.Release();
  textBuffer_.Release();
}

// Closes no files: CloseDictionarySet calls it after the offset file and the index are closed.
void DictionaryEngine::ReleaseEngine() {
  FreeBuffers();
  rows_ = {};
  rowCount_ = 0;
  if (acquired_) UNRMOLBA(kInstanceName.data());
  instanceState_ = nullptr;
  acquired_ = false;
}

void DictionaryEngine::ReportNoMemory(Direction direction) {
  Notice(direction == Direction::englishGerman ? MessageId::notEnoughMemoryEnglishCommand
                                               : MessageId::notEnoughMemoryGermanCommand);
}

// Returns only from inside the loop: each pass takes a directory and tests for the index there,
// and goes round again after the user has stored another one.
std::int16_t DictionaryEngine::OpenDictionarySet(Direction direction) {
  if (!acquired_) return kOpenInstallationIncomplete;
  direction_ = direction;
  names_ = FileNamesOf(direction);
  for (;;) {
    directory_ = directoryOverride_.empty() ? ReadDictionaryDirectory(kPathLimit) : directoryOverride_;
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
      // Without this the next pass would pick the override again and ignore the directory the user
      // just stored.
      directoryOverride_.clear();
      if (user_.AskDictionaryDirectory()) continue;
      return kOpenReported;
    }
    if (exists == platform::kDosTooManyOpenFiles) {
      user_.ShowSystemStop(kSystemStopCaption, TooManyOpenFilesText(language_));
      return kOpenInstallationIncomplete;
    }
    // Any other code is shown in hexadecimal, and kOpenReported then keeps ReportFailedOpen from
    // adding a second message.
    Notice(MessageId::fileTestFailedAtOpen, LowerHex(static_cast<unsigned>(exists)));
    return kOpenReported;
  }
}

// A failure code from LOCOPNFIL comes back unchanged, which is how 12 and 46 reach
// ReportFailedOpen.
std::int16_t DictionaryEngine::OpenKeywordIndex(const std::string& indexPath) {
  SwitchToInstance();
  const std::int16_t opened = LOCOPNFIL(0, indexPath.c_str(), kIndexSharedPermanent);
  if (opened != 0) {
    ShowIsamErrorInDebug();
    return opened;
  }
  entryCount_ = LOCIDXENT(0);
  const std::string offsetPath = DataFilePath(names_.offsetFile);
  if (platform::files().open(offsetPath, platform::Access::read_write, platform::Share::deny_none, offsetFile_) != 0) {
    // Index and offset file are open together or not at all, so the index just opened in slot 0 is
    // closed again.
    offsetFile_ = platform::kNoFile;
    SwitchToInstance();
    LOCCLSFIL(0, 0);
    return kOpenInstallationIncomplete;
  }
  open_ = true;
  ForgetCachedBlock();
  rowCount_ = 0;
  selectedRow_.reset();
  return kOpenOk;
}

std::int16_t DictionaryEngine::CloseDictionarySet() {
  if (!open_) return 0;
  platform::files().close(offsetFile_);
  offsetFile_ = platform::kNoFile;
  // Cleared before the index is closed, so even after a failed LOCCLSFIL the set counts as closed
  // and a second call returns 0 without closing the offset file twice.
  open_ = false;
  SwitchToInstance();
  const std::int16_t closed = LOCCLSFIL(0, 0);
  if (closed != 0) {
    ShowIsamErrorInDebug();
    return closed;
  }
  ReleaseEngine();
  return 0;
}

void DictionaryEngine::ReportFailedOpen(std::int16_t result) {
  switch (result) {
    case kOpenOk:
    case kOpenReported:
      return;
    case kOpenInstallationIncomplete:
      Notice(MessageId::installationIncorrect);
      return;
    case 12:
      Notice(direction_ == Direction::englishGerman ? MessageId::inUseOrMacroEnglishCommand
                                                    : MessageId::inUseOrMacroGermanCommand);
      return;
    case 46:
      Notice(MessageId::dictionaryInUse);
      return;
    default:
      // In debug mode OpenKeywordIndex has already shown the library's error. Otherwise the code
      // goes into the notice in decimal, 20 as "20".
      if (!debug_) Notice(MessageId::fatalOpenError, std::to_string(result));
      return;
  }
}

}  // namespace parlino::engine
