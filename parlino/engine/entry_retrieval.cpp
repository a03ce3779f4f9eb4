// Showing the entry of the selected row: the shipped text from its block (through the
// one-block cache) or the user's text from the user record file, and the version button.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <span>

#include "molbawin/include/molbawin.h"
#include "parlino/codec/codec.h"
#include "parlino/engine/dictionary_engine.h"
#include "parlino/engine/offset_file.h"
#include "parlino/engine/user_record.h"

namespace parlino::engine {
namespace {

constexpr std::uint16_t kUserFileReadOnly = 15;
constexpr int kUserVersion = 1;
constexpr int kDictionaryVersion = 2;

// LoadBlock results.
constexpr int kBlockLoaded = 0;
constexpr int kBlockOpenFailed = 1;
constexpr int kBlockReadFailed = 2;
constexpr int kBlockBadLength = 3;
constexpr int kBlockDamaged = 4;

// A frame takes up to 31000 bytes at BLOCK, but the compiler's frames are mostly a small
// part of that: the first read takes what most frames need, a second one the rest only
// when the frame's length field asks for more.
constexpr std::size_t kFirstFrameRead = 4096;

// What one read of kMaxWrittenFrameSize bytes at block would give.
platform::IoResult ReadFrame(platform::FileHandle file, std::uint32_t block, std::uint8_t* buffer) {
  platform::IoResult read = platform::files().read_at(file, block, buffer, kFirstFrameRead);
  if (read.error != 0 || read.moved < kFirstFrameRead || block > UINT32_MAX - kFirstFrameRead) return read;
  std::span<const std::uint8_t> stream;
  if (ReadBlockFrame({buffer, read.moved}, stream) != BlockFrameStatus::truncated) return read;
  const platform::IoResult rest = platform::files().read_at(file, block + static_cast<std::uint32_t>(kFirstFrameRead),
                                                            buffer + kFirstFrameRead,
                                                            kMaxWrittenFrameSize - kFirstFrameRead);
  if (rest.error != 0) return rest;
  read.moved += rest.moved;
  return read;
}

}  // namespace

void DictionaryEngine::SetTitle(bool userVersion) {
  pane_.title = userVersion ? UserEntryTitle(language_, currentKeyword_) : DictionaryEntryTitle(language_, currentKeyword_);
}

// Expands only as much of a block as the entry needs (most of the time goes into
// expanding): the frame stays in RecordBuffer, so that needing more of the same block later
// expands it whole without reading the file again.
int DictionaryEngine::LoadBlock(std::string_view path, std::uint32_t block, std::uint32_t needed) {
  const bool sameBlock = static_cast<std::int32_t>(block) == cachedBlock_;
  if (sameBlock && (cachedBlockComplete_ || needed <= static_cast<std::uint32_t>(cachedBlockLength_))) {
    return kBlockLoaded;
  }
  if (static_cast<std::int32_t>(block) != heldFrameBlock_) {
    heldFrameBlock_ = -1;
    platform::FileHandle file = platform::kNoFile;
    const int opened = platform::files().open(path, platform::Access::read_only, platform::Share::deny_none, file);
    if (opened != 0) {
      Notice(MessageId::fatalReinstall, LowerHex(static_cast<unsigned>(opened)));
      return kBlockOpenFailed;
    }
    ++blockLoads_;
    const platform::IoResult read = ReadFrame(file, block, recordBuffer_.get());
    platform::files().close(file);
    if (read.error != 0) {
      Notice(MessageId::fatalReinstall, "OFFSETDATEI");
      return kBlockReadFailed;
    }
    heldFrameBlock_ = static_cast<std::int32_t>(block);
    heldFrameLength_ = read.moved;
  }
  std::span<const std::uint8_t> stream;
  if (ReadBlockFrame({recordBuffer_.get(), heldFrameLength_}, stream) != BlockFrameStatus::ok) {
    // A length outside 1..31000, or one that runs past what the file holds.
    heldFrameBlock_ = -1;
    Notice(MessageId::fatalReinstall, "OFFSETDATEI");
    return kBlockBadLength;
  }
  const std::int32_t capacity =
      sameBlock ? kMaxExpandedBlockLength
                : static_cast<std::int32_t>(std::min<std::uint32_t>(needed, kMaxExpandedBlockLength));
  const std::int32_t expanded =
      codec::ExpandBlock(blockBuffer_.get(), capacity, stream.data(), static_cast<std::int32_t>(stream.size()),
                         textBuffer_.get(), static_cast<std::int32_t>(kTextBufferSize));
  if (expanded < 0) {
    // BlockBuffer no longer holds the block it held, and the next lookup reads the file again.
    cachedBlock_ = -1;
    heldFrameBlock_ = -1;
    Notice(MessageId::reorganizeDatabase);
    // -1 is the damaged stream itself; the other results are told by the message above.
    if (expanded == -1) Notice(MessageId::fatalReinstall, "CX_DECOMPRESS");
    return kBlockDamaged;
  }
  cachedBlock_ = static_cast<std::int32_t>(block);
  cachedBlockLength_ = expanded;
  cachedBlockComplete_ = expanded < capacity || capacity == kMaxExpandedBlockLength;
  return kBlockLoaded;
}

std::string DictionaryEngine::DictionaryText() const {
  const std::uint64_t end = static_cast<std::uint64_t>(offsetRecord_.rec) + offsetRecord_.dim;
  if (end > static_cast<std::uint64_t>(cachedBlockLength_)) return {};
  const char* begin = reinterpret_cast<const char*>(blockBuffer_.get()) + offsetRecord_.rec;
  return std::string(begin, strnlen(begin, offsetRecord_.dim));
}

// The shipped text of the current OffsetRecord into the pane; false when its block could
// not be loaded or the record points outside it (the pane is then empty).
bool DictionaryEngine::ShowDictionaryVersionText() {
  if (debug_) caption_ = DebugCaption(offsetRecord_.dim, offsetRecord_.rec, offsetRecord_.block);
  const std::uint64_t needed = static_cast<std::uint64_t>(offsetRecord_.rec) + offsetRecord_.dim;
  const int loaded = LoadBlock(DataFilePath(names_.entryTextFile), offsetRecord_.block,
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(needed, kMaxExpandedBlockLength + 1u)));
  pane_.text.clear();
  if (loaded != kBlockLoaded) return false;
  if (needed > static_cast<std::uint64_t>(cachedBlockLength_)) {
    Notice(MessageId::entryReadFailed);
    return false;
  }
  pane_.text = DictionaryText();
  return true;
}

int DictionaryEngine::ShowEntry(int countLookup) {
  if (!open_ || !selectedRow_ || *selectedRow_ >= rowCount_) return 0;
  const std::size_t rowIndex = *selectedRow_;
  const KeywordRow& row = rows_[rowIndex];
  currentKeyword_ = row.text.substr(0, std::min(row.text.size(), kLookupKeyLength));
  pane_.editable = true;
  const KeyBuffer key = MakeKeyBuffer(LowerLeading(currentKeyword_, row.capitalCount));
  SwitchToInstance();
  KeyBuffer found{};
  const std::uint32_t r = LOCGTEKEY(0, key.data(), found.data());
  if (static_cast<std::int32_t>(r) <= 0) {
    Notice(MessageId::keyNotFound);
    currentRecord_ = static_cast<std::int32_t>(r);
    return 0;
  }
  currentRecord_ = static_cast<std::int32_t>(r);
  std::memcpy(foundKey_.data(), found.data(), foundKey_.size());

  switch (ReadOffsetRecord(offsetFile_, r, offsetRecord_)) {
    case OffsetIo::seekFailed:
      Notice(MessageId::entrySeekFailed);
      return 0;
    case OffsetIo::transferFailed:
      Notice(MessageId::entryReadFailed);
      return 0;
    case OffsetIo::ok:
      break;
  }
  if (countLookup == 1) {
    ++offsetRecord_.lookupCount;
    offsetRecord_.lastLookup = static_cast<std::uint32_t>(std::time(nullptr));
    WriteLookupStatistics(offsetFile_, r, offsetRecord_);
  }

  switch (offsetRecord_.state) {
    case kStateShipped:
      versions_ = {kDictionaryVersion, kUserVersion, 0};
      ShowDictionaryVersionText();
      pane_.versionButtonEnabled = false;
      SetTitle(false);
      break;
    case kStateEdited:
      LoadUserText(offsetRecord_.userRecord);
      versions_ = {kUserVersion, kDictionaryVersion, 1};
      pane_.versionButtonEnabled = true;
      SetTitle(true);
      break;
    case kStateAdded:
      LoadUserText(offsetRecord_.userRecord);
      versions_ = {kDictionaryVersion, kUserVersion, 0};
      pane_.versionButtonEnabled = false;
      SetTitle(true);
      break;
    default:
      // A record of no known state names no text: show none rather than the last one.
      pane_.text.clear();
      pane_.versionButtonEnabled = false;
      SetTitle(false);
      break;
  }
  entryChanged_ = false;
  pane_.saveButtonEnabled = false;
  return static_cast<int>(rowIndex);
}

int DictionaryEngine::ShowVersion(char version) {
  if (!open_ || currentRecord_ <= 0) return 0;
  if (ReadOffsetRecord(offsetFile_, static_cast<std::uint32_t>(currentRecord_), offsetRecord_) != OffsetIo::ok) {
    Notice(MessageId::versionReadFailed);
    return 0;
  }
  if (version == static_cast<char>(kStateShipped)) {
    ShowDictionaryVersionText();
    versions_ = {kDictionaryVersion, kUserVersion, 1};
    pane_.versionButtonEnabled = true;
    SetTitle(false);
  } else {
    LoadUserText(offsetRecord_.userRecord);
    const bool added = offsetRecord_.state == kStateAdded;
    versions_ = {kUserVersion, kDictionaryVersion, added ? 0 : 1};
    pane_.versionButtonEnabled = !added;
    SetTitle(true);
  }
  return 1;
}

std::int16_t DictionaryEngine::ReadUserRecord(std::uint32_t position, std::uint32_t length) {
  heldFrameBlock_ = -1;
  return LOCRDVREC(2, position, recordBuffer_.get(), length);
}

void DictionaryEngine::LoadUserText(std::uint32_t position) {
  pane_.text.clear();
  // A keyword added without a text has no record to read.
  if (position == 0) return;
  const std::string path = DataFilePath(names_.userRecordFile);
  SwitchToInstance();
  // The entry names a record: not finding it is damage, and an empty pane must not pass
  // for the user's text.
  if (LOCOPNFIL(2, path.c_str(), kUserFileReadOnly) != 0) {
    ShowIsamErrorInDebug();
    Notice(MessageId::userFileDamaged);
    return;
  }
  const std::uint32_t length = LOCGTVLEN(2, position);
  if (length == 0 || length > kRecordBufferSize) {
    if (ERRMOLBA() != 0) ShowIsamErrorInDebug();
    Notice(MessageId::userFileDamaged);
  } else if (ReadUserRecord(position, length) != 0) {
    ShowIsamErrorInDebug();
    Notice(MessageId::userFileDamaged);
  } else {
    const ExpandedUserRecord record = ExpandUserRecord({recordBuffer_.get(), length});
    switch (record.status) {
      case UserRecordStatus::defective:
        Notice(MessageId::userFileDefective);
        break;
      case UserRecordStatus::damaged:
        Notice(MessageId::userFileDamaged);
        break;
      case UserRecordStatus::ok:
        pane_.text = record.text;
        if (!pane_.text.empty() && pane_.text.back() == '\r') pane_.text.back() = ' ';
        break;
    }
  }
  SwitchToInstance();
  LOCCLSFIL(2, 0);
}

}  // namespace parlino::engine
