// Reads a compiled data set the way the engine does: keys through the keyword index,
// their OffsetRecords, and texts from the expanded blocks. Used by `parlino check` and to
// prove that the compiler's output reads back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "parlino/dataset/file_names.h"
#include "parlino/dataset/offset_record.h"
#include "parlino/dataset/user_record.h"

namespace parlino::dictbuild {

struct IndexedKey {
  std::string key;  // trailing spaces removed
  std::uint32_t recordNumber = 0;
};

enum class TextStatus { ok, unreadable, badFrame, damagedStream, outsideBlock };

struct TextRead {
  TextStatus status = TextStatus::ok;
  std::string text;    // the DIM bytes at REC, up to a NUL
  std::string detail;  // what went wrong
};

class DataSetReader {
 public:
  // Opens the keyword index read-only; throws BuildError when it or the offset file is
  // missing or the index does not open.
  DataSetReader(const std::filesystem::path& directory, dataset::Direction direction);
  ~DataSetReader();
  DataSetReader(const DataSetReader&) = delete;
  DataSetReader& operator=(const DataSetReader&) = delete;

  std::vector<IndexedKey> Keys();
  // The record number the index holds for a key (unpadded), 0 when absent.
  std::uint32_t Find(const std::string& key);
  std::uint32_t KeyCount();
  std::uint32_t RecordCount() const { return static_cast<std::uint32_t>(offsets_.size() / dataset::kOffsetRecordSize); }
  // Record n (1-based, at most RecordCount()).
  dataset::OffsetRecord Record(std::uint32_t recordNumber) const;
  TextRead ShippedText(const dataset::OffsetRecord& record);
  // LOCCHKFIL's verdict on the index: 0 or its error, with its report.
  int CheckIndex(std::string& report);

  // The user record file, when the data set has one: opened read-only as file 2.
  bool HasUserFile() const { return userFileOpen_; }
  int CheckUserFile(std::string& report);
  // Whether a user record position holds a record (LOCGTVLEN).
  bool UserRecordReadable(std::uint32_t position);
  // The user record at position, read and expanded (its checksum verified); damaged when it
  // cannot be read.
  dataset::ExpandedUserRecord UserRecord(std::uint32_t position);
  // Positions of the active records the user record file holds, in file order.
  std::vector<std::uint32_t> UserRecords() const;

 private:
  void Switch() const;
  // LOCCHKFIL's verdict on one of the open files, with its report.
  int CheckFile(std::int16_t file, std::string& report);
  // Expands the block at position into block_; a failure's description, else status ok.
  TextRead ExpandCachedBlock(std::uint32_t position);

  std::string instanceName_;  // each reader has an instance of its own
  bool userFileOpen_ = false;
  std::filesystem::path userPath_;
  std::string offsets_;
  std::string text_;  // the entry text file
  // The block expanded last: consecutive keywords share it.
  std::optional<std::uint32_t> cachedBlock_;
  TextRead cachedFailure_;
  std::vector<std::uint8_t> block_;
  std::int32_t blockLength_ = 0;
};

}  // namespace parlino::dictbuild
