/*
 * Serves the checks from two sources: the offset and entry text files are read into memory once,
 * while keys and user records come through the molbawin library. Each reader registers a library
 * instance of its own, and the methods that call the library switch to it first, because several
 * readers may be open and use the same file slots. A text is fetched by expanding the block its
 * offset record names and cutting DIM bytes at REC out of it. The last expanded block is kept, so
 * consecutive records that share a block expand it once.
 */
#include "tools/dictbuild/check/data_set_reader.h"

#include <cstring>
#include <span>

#include "molbawin/include/molbawin.h"
#include "parlino/codec/codec.h"
#include "parlino/dataset/block_frame.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/keyword_index.h"
#include "parlino/dataset/user_file_blocks.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/check/whole_file.h"

namespace parlino::dictbuild {
namespace {

constexpr std::uint16_t kReadOnlyPermanent = MOLBA_READONLY | MOLBA_PERMANENT;
constexpr std::uint16_t kReadOnlyVariable = MOLBA_READONLY | MOLBA_VARIABLE | MOLBA_PERMANENT;
constexpr std::size_t kKeyBuffer = 1024;
// The reader's instance holds the keyword index and the user record file in these slots.
constexpr std::int16_t kIndexFile = 0;
constexpr std::int16_t kUserFile = 2;

// A found key: the library writes the key's bytes into a zeroed buffer.
std::string Trimmed(const char* key, std::size_t capacity) {
  std::string text(key, strnlen(key, capacity));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

DataSetReader::DataSetReader(const std::filesystem::path& directory, dataset::Direction direction) {
  const dataset::DataSetFileNames names = dataset::FileNamesOf(direction);
  const std::filesystem::path indexPath = dataset::DataSetFile(directory, names.keywordIndex);
  const std::filesystem::path offsetPath = dataset::DataSetFile(directory, names.offsetFile);
  const std::filesystem::path textPath = dataset::DataSetFile(directory, names.entryTextFile);
  // Checked before the library is set up, so this throw has nothing to undo. The user record file
  // is not among them: a data set may lack one.
  for (const std::filesystem::path& path : {offsetPath, textPath, indexPath}) {
    if (!std::filesystem::is_regular_file(path)) throw BuildError("missing: " + path.string());
  }
  offsets_ = ReadWholeFile<std::string>(offsetPath);
  text_ = ReadWholeFile<std::string>(textPath);
  static int readersOpened = 0;
  instanceName_ = "DICTCHECK" + std::to_string(++readersOpened);
  if (const int error = REGMOLBA(instanceName_.c_str()))
    throw BuildError("REGMOLBA failed with error " + std::to_string(error));
  if (const int error = LOCINTREEX(12, 3, dataset::kKeywordNodeSectors, 0, 0, 0, 0, 0, 0, 0, 0)) {
    // A constructor that throws runs no destructor, so each failure from here on unregisters the
    // instance itself.
    UNRMOLBA(instanceName_.c_str());
    throw BuildError("LOCINTREEX failed with error " + std::to_string(error));
  }
  if (const int error = LOCOPNFIL(kIndexFile, indexPath.c_str(), kReadOnlyPermanent)) {
    UNRMOLBA(instanceName_.c_str());
    throw BuildError("the keyword index does not open (error " + std::to_string(error) + ")");
  }
  userPath_ = dataset::DataSetFile(directory, names.userRecordFile);
  if (std::filesystem::is_regular_file(userPath_)) {
    userFileOpen_ = LOCOPNFIL(kUserFile, userPath_.c_str(), kReadOnlyVariable) == 0;
  }
}

DataSetReader::~DataSetReader() {
  // Another reader's instance may be current, and slots 0 and 2 would then mean its files. The
  // files are closed while the instance is still registered.
  Switch();
  if (userFileOpen_) LOCCLSFIL(kUserFile, 0);
  LOCCLSFIL(kIndexFile, 0);
  UNRMOLBA(instanceName_.c_str());
}

void DataSetReader::Switch() const { SWTMOLBA(instanceName_.c_str()); }

std::vector<IndexedKey> DataSetReader::Keys() {
  Switch();
  std::vector<IndexedKey> keys;
  char found[kKeyBuffer + 1] = {};
  for (std::uint32_t record = LOCFRSKEY(kIndexFile, found); record != 0; record = LOCNXTKEY(kIndexFile, found)) {
    keys.push_back({Trimmed(found, kKeyBuffer), record});
  }
  return keys;
}

std::uint32_t DataSetReader::Find(const std::string& key) {
  Switch();
  // LOCEQLKEY receives a pointer without a length, so the key is handed over padded to the full
  // buffer size.
  std::string target = dataset::PadKey(key, kKeyBuffer);
  return LOCEQLKEY(kIndexFile, target.data());
}

std::uint32_t DataSetReader::KeyCount() {
  Switch();
  return LOCIDXENT(kIndexFile);
}

dataset::OffsetRecord DataSetReader::Record(std::uint32_t recordNumber) const {
  // No range check happens here: the caller keeps recordNumber within 1 to RecordCount(), or the
  // span would reach outside offsets_.
  const std::size_t at = static_cast<std::size_t>(dataset::OffsetRecordPosition(recordNumber));
  return dataset::DecodeOffsetRecord(std::span<const std::uint8_t, dataset::kOffsetRecordSize>(
      reinterpret_cast<const std::uint8_t*>(offsets_.data()) + at, dataset::kOffsetRecordSize));
}

TextRead DataSetReader::ShippedText(const dataset::OffsetRecord& record) {
  // The position is stored before the expansion and the outcome with it, so a block that fails is
  // not expanded again for the texts that follow in it: each gets the stored failure.
  if (cachedBlock_ != record.block) {
    cachedBlock_ = record.block;
    cachedFailure_ = ExpandCachedBlock(record.block);
  }
  if (cachedFailure_.status != TextStatus::ok) return cachedFailure_;
  // The sum is taken in 64 bits so that large values cannot wrap around and pass. In a block of
  // 1000 bytes REC 900 with DIM 100 just fits, DIM 101 does not. blockLength_ is not negative
  // here, as a failed expansion has returned above.
  if (static_cast<std::uint64_t>(record.rec) + record.dim > static_cast<std::uint64_t>(blockLength_)) {
    return {TextStatus::outsideBlock,
            {},
            "REC " + std::to_string(record.rec) + " + DIM " + std::to_string(record.dim) + " exceeds the " +
                std::to_string(blockLength_) + " bytes of block " + std::to_string(record.block)};
  }
  std::string text(reinterpret_cast<const char*>(block_.data()) + record.rec, record.dim);
  // Without a NUL find gives npos, the largest value, and the text keeps its full size.
  text.resize(std::min(text.size(), text.find('\0')));
  return {TextStatus::ok, std::move(text), {}};
}

TextRead DataSetReader::ExpandCachedBlock(std::uint32_t position) {
  const std::string where = "block at " + std::to_string(position);
  // Also keeps the subtraction below from wrapping; past this test at least one byte is available.
  if (position >= text_.size()) return {TextStatus::unreadable, {}, where + " lies beyond the entry text file"};
  // The engine reads at most 31000 bytes at BLOCK.
  const std::size_t available = std::min<std::size_t>(text_.size() - position, dataset::kMaxWrittenFrameSize);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text_.data()) + position, available);
  std::span<const std::uint8_t> stream;
  switch (dataset::ReadBlockFrame(bytes, stream)) {
    case dataset::BlockFrameStatus::ok:
      break;
    case dataset::BlockFrameStatus::badLength:
      return {TextStatus::badFrame, {}, where + " has an invalid length"};
    case dataset::BlockFrameStatus::truncated:
      return {TextStatus::badFrame, {}, where + " is cut short"};
  }
  // Sized for the largest block, so blockLength_ and not block_.size() tells how many bytes are
  // valid.
  block_.resize(dataset::kMaxExpandedBlockLength);
  std::vector<std::uint8_t> work(codec::kWorkAreaSize);
  blockLength_ = codec::ExpandBlock(block_.data(), dataset::kMaxExpandedBlockLength, stream.data(),
                                    static_cast<std::int32_t>(stream.size()), work.data(), codec::kWorkAreaSize);
  if (blockLength_ < 0) {
    return {TextStatus::damagedStream, {}, where + " does not expand (" + std::to_string(blockLength_) + ")"};
  }
  return {};
}

int DataSetReader::CheckIndex(std::string& report) { return CheckFile(kIndexFile, report); }

int DataSetReader::CheckUserFile(std::string& report) { return CheckFile(kUserFile, report); }

int DataSetReader::CheckFile(std::int16_t file, std::string& report) {
  Switch();
  std::vector<char> buffer(8192);
  const int result = LOCCHKFIL(file, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  report.assign(buffer.data());
  return result;
}

bool DataSetReader::UserRecordReadable(std::uint32_t position) {
  Switch();
  return userFileOpen_ && LOCGTVLEN(kUserFile, position) > 0 && ERRMOLBA() == 0;
}

dataset::ExpandedUserRecord DataSetReader::UserRecord(std::uint32_t position) {
  Switch();
  const std::uint32_t length = userFileOpen_ ? LOCGTVLEN(kUserFile, position) : 0;
  // The length comes from the file, so it is bounded before it sizes the buffer.
  if (length == 0 || length > dataset::kMaxUserRecordSize || ERRMOLBA() != 0) return {};
  std::vector<std::uint8_t> bytes(length);
  if (LOCRDVREC(kUserFile, position, bytes.data(), length) != 0) return {};
  return dataset::ExpandUserRecord(bytes);
}

std::vector<std::uint32_t> DataSetReader::UserRecords() const {
  if (!userFileOpen_) return {};
  // Reads the file from disk at each call, apart from the library's open handle.
  return dataset::ActiveUserRecords(ReadWholeFile<std::string>(userPath_));
}

}  // namespace parlino::dictbuild
