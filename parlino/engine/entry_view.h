// The entry shown for the selected row: its OffsetRecord, the text in the pane (the shipped
// text through the block cache, or the user's text from the user record file), the pane's
// title and buttons, the version button's state and the debug caption.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "parlino/dataset/offset_record.h"
#include "parlino/engine/block_cache.h"
#include "parlino/engine/data_set_session.h"
#include "parlino/engine/keyword_list.h"

namespace parlino::engine {

using dataset::OffsetRecord;

// Which text the version button names.
enum class EntryVersion { none = 0, user = 1, dictionary = 2 };

struct VersionState {
  EntryVersion shownVersion = EntryVersion::dictionary;
  EntryVersion nextVersion = EntryVersion::user;
  bool otherVersion = false;  // the entry has the version the button would show
  friend bool operator==(const VersionState&, const VersionState&) = default;
};

struct EntryPane {
  std::string title;
  std::string text;  // cp1252, line breaks CR LF
  bool editable = false;
  bool versionButtonEnabled = false;
  bool saveButtonEnabled = false;
};

inline constexpr std::size_t kFoundKeySize = 200;

class EntryView {
 public:
  EntryView(DataSetSession& session, const KeywordList& list, BlockCache& cache)
      : session_(session), list_(list), cache_(cache) {}

  // Shows the entry of the selected row; countLookup 1 counts it as an explicit lookup.
  // The row's index, or 0 when there was nothing to show.
  int ShowEntry(int countLookup);
  // 'N' shows the shipped text, any other the user's. 1 done, 0 failed.
  int ShowVersion(char version);
  void LoadUserText(std::uint32_t position);

  // The user typing in the pane.
  void EditPane(std::string text);
  bool entryChanged() const { return entryChanged_; }
  // The change is saved or given up.
  void EndChange();
  // After a save from the button: the pane shows the user's version.
  void ShowSavedUserVersion();
  // The OffsetRecord as a save left it.
  void SetCurrentOffsetRecord(const OffsetRecord& record) { offsetRecord_ = record; }
  void SetOtherVersion(bool present) { versions_.otherVersion = present; }
  // The version button held down: it already names the version its command will show, so
  // that its face is right when it is released. Repeated while held, it changes nothing more.
  void PressVersionButton() { versions_.shownVersion = versions_.nextVersion; }

  const EntryPane& pane() const { return pane_; }
  const VersionState& versions() const { return versions_; }
  const std::string& caption() const { return caption_; }
  std::int32_t currentRecord() const { return currentRecord_; }
  const std::string& currentKeyword() const { return currentKeyword_; }
  const OffsetRecord& currentOffsetRecord() const { return offsetRecord_; }
  // The current keyword's key as the index returned it.
  std::span<const char> foundKey() const { return foundKey_; }

 private:
  std::string DictionaryText() const;
  bool ShowDictionaryVersionText();
  std::int16_t ReadUserRecord(std::uint32_t position, std::uint32_t length);
  void SetTitle(bool userVersion);

  DataSetSession& session_;
  const KeywordList& list_;
  BlockCache& cache_;

  std::int32_t currentRecord_ = 0;
  std::string currentKeyword_;
  std::array<char, kFoundKeySize> foundKey_{};
  OffsetRecord offsetRecord_{};
  VersionState versions_{};
  EntryPane pane_;
  std::string caption_;
  bool entryChanged_ = false;
};

}  // namespace parlino::engine
