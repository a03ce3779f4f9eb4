// Showing the entry of the selected row: the shipped text from its block (through the
// one-block cache) or the user's text from the user record file, and the version button.
#include "parlino/engine/entry_view.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/user_record.h"
#include "parlino/engine/offset_file.h"

namespace parlino::engine {

using dataset::EntryState;
using dataset::kMaxExpandedBlockLength;

void EntryView::SetTitle(bool userVersion) {
  pane_.title = userVersion ? UserEntryTitle(session_.language(), currentKeyword_)
                            : DictionaryEntryTitle(session_.language(), currentKeyword_);
}

// Cuts the entry out of the expanded block held by the session: rec is the byte offset and dim the
// length. The sum is formed in 64 bits so that large field values cannot wrap round and slip under
// the bound. The text stops at the first NUL, or after dim bytes if there is none.
std::string EntryView::DictionaryText() const {
  const std::uint64_t end = static_cast<std::uint64_t>(offsetRecord_.rec) + offsetRecord_.dim;
  if (end > static_cast<std::uint64_t>(cache_.cachedLength())) return {};
  const char* begin = reinterpret_cast<const char*>(session_.blockBuffer()) + offsetRecord_.rec;
  return std::string(begin, strnlen(begin, offsetRecord_.dim));
}

// The shipped text of the current OffsetRecord into the pane; false when its block could
// not be loaded or the record points outside it (the pane is then empty).
bool EntryView::ShowDictionaryVersionText() {
  // The caption is set before the load, so in debug mode the record's numbers show even when its
  // block cannot be read.
  if (session_.debug()) caption_ = DebugCaption(offsetRecord_.dim, offsetRecord_.rec, offsetRecord_.block);
  const std::uint64_t needed = static_cast<std::uint64_t>(offsetRecord_.rec) + offsetRecord_.dim;
  // Only the bytes up to the entry's end are asked for. Capping the request at one above the
  // largest block length keeps the 32-bit cast from shortening a huge sum to a harmless-looking
  // one, while the value still exceeds what a block may hold.
  const BlockLoad loaded =
      cache_.LoadBlock(session_.DataFilePath(session_.fileNames().entryTextFile), offsetRecord_.block,
                       static_cast<std::uint32_t>(std::min<std::uint64_t>(needed, kMaxExpandedBlockLength + 1u)));
  // Cleared before either failure return, so the text of the entry shown before never stays under
  // the new title.
  pane_.text.clear();
  if (loaded != BlockLoad::loaded) return false;
  // The uncapped sum is tested again here, because a block can load and still be shorter than the
  // record claims.
  if (needed > static_cast<std::uint64_t>(cache_.cachedLength())) {
    session_.Notice(MessageId::entryReadFailed);
    return false;
  }
  pane_.text = DictionaryText();
  return true;
}

// Goes from the selected row to its text in fixed steps: index key, record number, OffsetRecord,
// then the text that the record's state calls for. Each step needs the result of the one before,
// and a failed step reports its own notice and returns 0.
int EntryView::ShowEntry(int countLookup) {
  const std::optional<std::size_t> selected = list_.selectedRow();
  if (!session_.IsOpen() || !selected || *selected >= list_.rowCount()) return 0;
  const std::size_t rowIndex = *selected;
  const KeywordRow& row = list_.rows()[rowIndex];
  currentKeyword_ = row.text.substr(0, std::min(row.text.size(), kLookupKeyLength));
  pane_.editable = true;
  // The list shows restored capitals, so the same number of leading letters is lowered again to
  // get the index key. A row "Haus" with capitalCount 1 is looked up as "haus".
  const KeyBuffer key = MakeKeyBuffer(dataset::LowerLeading(currentKeyword_, row.capitalCount));
  session_.SwitchToInstance();
  KeyBuffer found{};
  // An at-or-above search rather than an exact one, since a keyword longer than kLookupKeyLength
  // is looked up by its cut form, which sorts just before the full key.
  const std::uint32_t r = LOCGTEKEY(kKeywordIndexFile, key.data(), found.data());
  // The number is judged as signed: zero and values with the top bit set both count as not found.
  // Storing it in currentRecord_ makes ShowVersion refuse until a later lookup succeeds.
  if (static_cast<std::int32_t>(r) <= 0) {
    session_.Notice(MessageId::keyNotFound);
    currentRecord_ = static_cast<std::int32_t>(r);
    return 0;
  }
  currentRecord_ = static_cast<std::int32_t>(r);
  // Must be set before the switch below, because LoadUserText compares the user record's keyword
  // with foundKey_.
  std::memcpy(foundKey_.data(), found.data(), foundKey_.size());

  switch (ReadOffsetRecord(session_.offsetFile(), r, offsetRecord_)) {
    case OffsetIo::seekFailed:
      session_.Notice(MessageId::entrySeekFailed);
      return 0;
    case OffsetIo::transferFailed:
      session_.Notice(MessageId::entryReadFailed);
      return 0;
    case OffsetIo::ok:
      break;
  }
  // Only an explicit lookup touches the statistics. The held OffsetRecord is updated first and
  // then written, so memory and file carry the same count and time.
  if (countLookup == 1) {
    ++offsetRecord_.lookupCount;
    offsetRecord_.lastLookup = static_cast<std::uint32_t>(std::time(nullptr));
    WriteLookupStatistics(session_.offsetFile(), r, offsetRecord_);
  }

  switch (offsetRecord_.state) {
    case EntryState::shipped:
      versions_ = {EntryVersion::dictionary, EntryVersion::user, false};
      ShowDictionaryVersionText();
      pane_.versionButtonEnabled = false;
      SetTitle(false);
      break;
    // The user's text takes precedence for an edited entry, and the button leads to the shipped
    // one.
    case EntryState::edited:
      LoadUserText(offsetRecord_.userRecord);
      versions_ = {EntryVersion::user, EntryVersion::dictionary, true};
      pane_.versionButtonEnabled = true;
      SetTitle(true);
      break;
    case EntryState::added:
      LoadUserText(offsetRecord_.userRecord);
      versions_ = {EntryVersion::dictionary, EntryVersion::user, false};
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
  // The pane now holds freshly loaded text, so a pending change mark from the entry before must
  // not carry over.
  entryChanged_ = false;
  pane_.saveButtonEnabled = false;
  return static_cast<int>(rowIndex);
}

int EntryView::ShowVersion(char version) {
  if (!session_.IsOpen() || currentRecord_ <= 0) return 0;
  // The record is read again instead of trusting the held copy, so a state or user record position
  // changed in the file since ShowEntry is taken into account.
  if (ReadOffsetRecord(session_.offsetFile(), static_cast<std::uint32_t>(currentRecord_), offsetRecord_) !=
      OffsetIo::ok) {
    session_.Notice(MessageId::versionReadFailed);
    return 0;
  }
  if (version == static_cast<char>(EntryState::shipped)) {
    ShowDictionaryVersionText();
    versions_ = {EntryVersion::dictionary, EntryVersion::user, true};
    pane_.versionButtonEnabled = true;
    SetTitle(false);
  } else {
    LoadUserText(offsetRecord_.userRecord);
    // An added keyword has no shipped text to switch to, so its button stays off.
    const bool added = offsetRecord_.state == EntryState::added;
    versions_ = {EntryVersion::user, EntryVersion::dictionary, !added};
    pane_.versionButtonEnabled = !added;
    SetTitle(true);
  }
  return 1;
}

// User records are read through here so that the block cache gives up its held frame before the
// session's record buffer is overwritten. Keep that order.
std::int16_t EntryView::ReadUserRecord(std::uint32_t position, std::uint32_t length) {
  cache_.ForgetHeldFrame();
  return LOCRDVREC(kUserRecordFile, position, session_.recordBuffer(), length);
}

// Opens the user record file for this one read and closes it again on every path after a
// successful open. The pane is emptied first, so each failure leaves it blank along with a notice.
void EntryView::LoadUserText(std::uint32_t position) {
  pane_.text.clear();
  // A keyword added without a text has no record to read.
  if (position == 0) return;
  const std::string path = session_.DataFilePath(session_.fileNames().userRecordFile);
  session_.SwitchToInstance();
  // The entry names a record: not finding it is damage, and an empty pane must not pass
  // for the user's text.
  if (LOCOPNFIL(kUserRecordFile, path.c_str(), kUserFileReadOnly) != 0) {
    session_.ShowIsamErrorInDebug();
    session_.Notice(MessageId::userFileDamaged);
    return;
  }
  const std::uint32_t length = LOCGTVLEN(kUserRecordFile, position);
  // The length is checked against the buffer before anything is read into it. A zero length may be
  // a library error, while an oversized one may come without an error, hence the separate look at
  // ERRMOLBA.
  if (length == 0 || length > kRecordBufferSize) {
    if (ERRMOLBA() != 0) session_.ShowIsamErrorInDebug();
    session_.Notice(MessageId::userFileDamaged);
  } else if (ReadUserRecord(position, length) != 0) {
    session_.ShowIsamErrorInDebug();
    session_.Notice(MessageId::userFileDamaged);
  } else {
    const dataset::ExpandedUserRecord record = dataset::ExpandUserRecord({session_.recordBuffer(), length});
    switch (record.status) {
      case dataset::UserRecordStatus::defective:
        session_.Notice(MessageId::userFileDefective);
        break;
      case dataset::UserRecordStatus::damaged:
        session_.Notice(MessageId::userFileDamaged);
        break;
      case dataset::UserRecordStatus::ok:
        // A record of another keyword (the entry's position damaged) is no text of this one.
        if (!dataset::UserRecordKeyMatches(record.header, foundKey_)) {
          session_.Notice(MessageId::userFileDamaged);
          break;
        }
        pane_.text = record.text;
        // A closing lone CR becomes a space, keeping the length: "abc\r" turns into "abc ". Text
        // ending in CR LF is untouched, as its last byte is LF.
        if (!pane_.text.empty() && pane_.text.back() == '\r') pane_.text.back() = ' ';
        break;
    }
  }
  // The engine's instance is selected again, so that the close reaches its file even if a call in
  // between made another one current.
  session_.SwitchToInstance();
  LOCCLSFIL(kUserRecordFile, 0);
}

// The change mark and the save button go together: both are set here, and EndChange resets both
// without touching the text.
void EntryView::EditPane(std::string text) {
  pane_.text = std::move(text);
  entryChanged_ = true;
  pane_.saveButtonEnabled = true;
}

void EntryView::EndChange() {
  entryChanged_ = false;
  pane_.saveButtonEnabled = false;
}

// Text and otherVersion are left alone: the pane already holds what was saved, and SetOtherVersion
// sets the flag separately.
void EntryView::ShowSavedUserVersion() {
  entryChanged_ = false;
  SetTitle(true);
  versions_.shownVersion = EntryVersion::user;
  versions_.nextVersion = EntryVersion::dictionary;
  pane_.versionButtonEnabled = true;
  pane_.saveButtonEnabled = false;
}

}  // namespace parlino::engine
