// Finding every entry the user changed or added, for backing them up: one walk through the
// index against one read of the offset file.
#include "molbawin/include/molbawin.h"
#include "parlino/engine/dictionary_engine.h"
#include "parlino/engine/offset_file.h"

namespace parlino::engine {

// Returns the edited and added entries in index order. An empty result also stands for a closed
// set or a file that could not be read.
std::vector<KeywordRow> DictionaryEngine::UserEntryRows() {
  std::vector<KeywordRow> found;
  if (!open_) return found;
  std::uint32_t size = 0;
  if (platform::files().file_size(offsetFile_, size) != 0) return found;
  std::vector<std::uint8_t> offsets(size);
  const platform::IoResult read = platform::files().read_at(offsetFile_, 0, offsets.data(), offsets.size());
  if (read.error != 0) return found;
  // Keeps just the bytes that arrived, so after a short read the bounds test below also turns away
  // records that were not delivered.
  offsets.resize(read.moved);

  SwitchToInstance();
  KeyBuffer key{};
  for (std::uint32_t r = LOCFRSKEY(0, key.data()); r != 0; r = LOCNXTKEY(0, key.data())) {
    const std::uint64_t at = OffsetRecordPosition(r);
    // The sum is 64 bits wide, so a large record number cannot wrap round and pass the test.
    if (at + kOffsetRecordSize > offsets.size()) continue;
    const OffsetRecord record = DecodeOffsetRecord(
        std::span<const std::uint8_t, kOffsetRecordSize>(offsets.data() + at, kOffsetRecordSize));
    if (record.state != kStateEdited && record.state != kStateAdded) continue;
    KeywordRow row;
    // The index holds the keyword with its leading capitals lowered; the record's capitalCount
    // tells how many to raise again.
    row.text = UpperLeading(TrimFoundKey(key), record.capitalCount);
    row.recordNumber = r;
    row.state = record.state;
    row.capitalCount = record.capitalCount;
    row.userRecord = record.userRecord;
    found.push_back(std::move(row));
  }
  return found;
}

}  // namespace parlino::engine
