// The one-block cache of the entry text file: BlockBuffer holds the expanded block the
// last entry came from, RecordBuffer the frame it was expanded from. Expanding is most of a
// lookup's time, so a block is expanded only as far as an entry needs, and needing more of
// it later expands it whole without reading the file again.
//
// The entry text file stays open from the first load until the cache is forgotten or the
// data set closes, instead of being opened and closed for every block: opening costs more
// than reading a frame. The data set's other files are held open as long, so this adds no
// new obstacle to replacing the files. A failed open is still reported at the load that
// needed the file, and a failed read closes it so that the next load opens it anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/dataset/block_frame.h"
#include "parlino/engine/data_set_session.h"

namespace parlino::engine {

enum class BlockLoad { loaded, openFailed, readFailed, badLength, damaged };

class BlockCache {
 public:
  explicit BlockCache(DataSetSession& session) : session_(session) {}
  ~BlockCache() { CloseEntryTextFile(); }
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // needed: how many bytes of the expanded block the caller will read. Failures are
  // reported to the user.
  BlockLoad LoadBlock(std::string_view path, std::uint32_t block,
                      std::uint32_t needed = dataset::kMaxExpandedBlockLength);
  void Forget() {
    cachedBlock_ = -1;
    heldFrameBlock_ = -1;
    CloseEntryTextFile();
  }
  // RecordBuffer is about to hold something else.
  void ForgetHeldFrame() { heldFrameBlock_ = -1; }

  std::int32_t cachedBlock() const { return cachedBlock_; }
  // Bytes of BlockBuffer expanded so far.
  std::int32_t cachedLength() const { return cachedBlockLength_; }
  std::uint32_t blockLoads() const { return blockLoads_; }

 private:
  // 0 or the platform's error of opening the file.
  int OpenEntryTextFile(std::string_view path);
  void CloseEntryTextFile();

  DataSetSession& session_;
  platform::FileHandle entryTextFile_ = platform::kNoFile;
  std::string entryTextPath_;  // the path entryTextFile_ was opened with
  std::int32_t cachedBlock_ = -1;
  std::int32_t cachedBlockLength_ = 0;
  bool cachedBlockComplete_ = false;  // the whole block is expanded
  std::int32_t heldFrameBlock_ = -1;  // the block whose frame RecordBuffer holds
  std::size_t heldFrameLength_ = 0;
  std::uint32_t blockLoads_ = 0;
};

}  // namespace parlino::engine
