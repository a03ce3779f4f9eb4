// The user's own entries: saving the pane's text as the entry's user record, the save
// prompt, adding and deleting keywords of the user's, and finding every entry the user
// changed or added.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "parlino/engine/block_cache.h"
#include "parlino/engine/data_set_session.h"
#include "parlino/engine/entry_view.h"
#include "parlino/engine/keyword_list.h"

namespace parlino::engine {

enum class AddOutcome { added, alreadyPresent, declined, failed };
enum class DeleteOutcome { deleted, notUserEntry, notFound, declined, failed };

// The user's entries as a backup needs them, and what kept the scan from seeing them all.
struct UserEntryScan {
  std::vector<KeywordRow> rows;
  bool offsetFileRead = false;
  // Keywords whose OffsetRecord lies beyond the end of the offset file (it was cut short):
  // their state, and so whether they are the user's, is unknown.
  std::vector<std::string> beyondOffsetFile;
};

class UserEntries {
 public:
  UserEntries(DataSetSession& session, KeywordList& list, BlockCache& cache, EntryView& view)
      : session_(session), list_(list), cache_(cache), view_(view) {}

  // Stores the pane's text for the current entry (an empty text gives the shipped text
  // back). 1 done or reported as too long, 0 failed.
  int SaveEntry();
  // The save button: SaveEntry, then the pane shows the user's version.
  int SaveFromButton();
  // Asks whether to save a changed entry and saves on Yes; always 1.
  int OfferSave();
  AddOutcome AddKeyword(std::string_view text);
  DeleteOutcome DeleteKeyword(std::size_t row);
  // Every keyword in the index whose entry the user changed or added, in key order.
  UserEntryScan UserEntryRows();

 private:
  bool EnsureUserRecordFile();
  int WriteUserRecord(std::string_view text, const OffsetRecord& before);
  void ReleaseUserRecord(std::uint32_t position) const;
  // The list from the key on, its first row selected and shown.
  void ShowListFrom(const std::string& key);

  DataSetSession& session_;
  KeywordList& list_;
  BlockCache& cache_;
  EntryView& view_;
};

}  // namespace parlino::engine
