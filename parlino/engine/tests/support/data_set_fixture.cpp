/*
 * Builds small data sets on disk and reads their offset files back. WriteDataSet sorts the entries
 * by key form, packs their texts into compressed blocks and makes one offset record and one key
 * per entry in the same pass. WriteIndex then numbers the keys from 1 in that order, so key and
 * offset record belong together only by position. A step that fails throws through Check.
 */
#include "data_set_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "molbawin/include/molbawin.h"
#include "parlino/codec/codec.h"
#include "parlino/dataset/block_frame.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/keyword_index.h"
#include "parlino/engine/isam_files.h"
#include "parlino/engine/key_buffer.h"

namespace parlino::engine::testing {
namespace {

using dataset::CountCapitals;
using dataset::DataSetFileNames;
using dataset::EntryState;
using dataset::KeyFormOf;

constexpr std::uint16_t kExtension = 4 * 1536;
constexpr const char* kBuilderInstance = "FIXTURE";

// Throwing ends the whole build at the first failed step, so no test goes on with a half-written
// data set.
void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("fixture: " + what);
}

std::vector<std::uint8_t> CompressedFrame(const std::string& block) {
  std::vector<std::uint8_t> work(codec::kWorkAreaSize);
  std::vector<std::uint8_t> stream(block.size() + 400);
  // The codec is told of 300 spare bytes while the buffer has 400, which leaves 100 bytes beyond
  // the stated capacity.
  const std::int32_t length =
      codec::CompressBlock(codec::kTypeModelled, stream.data(), static_cast<std::int32_t>(block.size() + 300),
                           reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::int32_t>(block.size()),
                           work.data(), static_cast<std::int32_t>(work.size()));
  // A result as long as the input means that nothing was gained, so only a positive, shorter
  // length counts as a stream.
  Check(length > 0 && length < static_cast<std::int32_t>(block.size()), "block does not shrink");
  std::vector<std::uint8_t> frame;
  dataset::AppendBlockFrame(frame, std::span<const std::uint8_t>(stream.data(), static_cast<std::size_t>(length)));
  return frame;
}

void WriteIndex(const std::string& path, const std::vector<std::string>& keys) {
  Check(REGMOLBA(kBuilderInstance) == 0, "REGMOLBA");
  Check(LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0) == 0, "LOCINTREEX");
  Check(LOCCREIDX(kKeywordIndexFile, path.c_str(), dataset::kKeywordKeyLength, dataset::kKeywordKeyType,
                  MOLBA_UNIQUE_KEYS, 0, kExtension, MOLBA_EXCLUSIVE) == 0,
        "LOCCREIDX");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyBuffer key = MakeKeyBuffer(keys[i]);
    // The loop index plus one becomes the record number: the first key names record 1. The keys
    // must arrive in ascending order, as the add mode says.
    Check(LOCADDKEY(kKeywordIndexFile, key.data(), static_cast<std::uint32_t>(i + 1), MOLBA_ADD_ASCENDING) == 0,
          "LOCADDKEY " + keys[i]);
  }
  Check(LOCCLSFIL(kKeywordIndexFile, 0) == 0, "LOCCLSFIL");
  UNRMOLBA(kBuilderInstance);
}

}  // namespace

void WriteDataSet(const std::string& directory, Direction direction, const std::vector<FixtureEntry>& entries,
                  std::size_t textsPerBlock) {
  std::vector<FixtureEntry> sorted = entries;
  std::sort(sorted.begin(), sorted.end(), [](const FixtureEntry& a, const FixtureEntry& b) {
    const std::string x = KeyFormOf(a.keyword), y = KeyFormOf(b.keyword);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      // Plain char may be signed; the byte 0xE4 would then be -28 and sort before "a" (97). As
      // unsigned it is 228 and sorts after it.
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  const DataSetFileNames names = dataset::FileNamesOf(direction);
  std::vector<std::string> keys;
  std::vector<std::uint8_t> offsets;
  std::vector<std::uint8_t> texts;
  // textsPerBlock must be above zero, or first would not advance. Four entries at three per block
  // give one block of three and one of a single text.
  for (std::size_t first = 0; first < sorted.size(); first += textsPerBlock) {
    const std::size_t last = std::min(sorted.size(), first + textsPerBlock);
    std::string block;
    // The block's position is its frame's byte offset in the text file, so it has to be taken
    // before the frame is appended.
    const auto blockPosition = static_cast<std::uint32_t>(texts.size());
    for (std::size_t i = first; i < last; ++i) {
      OffsetRecord record;
      // rec counts from the start of the uncompressed block: the texts "Haus", "Maus" and "Baum"
      // get 0, 4 and 8, each with a dim of 4.
      record.rec = static_cast<std::uint32_t>(block.size());
      record.block = blockPosition;
      record.dim = static_cast<std::uint32_t>(sorted[i].text.size());
      record.state = EntryState::shipped;
      record.buildTag = sorted[i].buildTag;
      record.capitalCount = static_cast<std::uint16_t>(CountCapitals(sorted[i].keyword));
      const dataset::OffsetRecordImage image = dataset::EncodeOffsetRecord(record);
      offsets.insert(offsets.end(), image.begin(), image.end());
      block += sorted[i].text;
      keys.push_back(KeyFormOf(sorted[i].keyword));
    }
    // The blanks go in after the last text, so no record's rec and dim reach into them.
    block += std::string(64, ' ');  // every block shrinks, however short its texts
    const auto frame = CompressedFrame(block);
    texts.insert(texts.end(), frame.begin(), frame.end());
  }
  WriteImage(dataset::DataSetFile(directory, names.offsetFile).string(), offsets);
  WriteImage(dataset::DataSetFile(directory, names.entryTextFile).string(), texts);
  WriteIndex(dataset::DataSetFile(directory, names.keywordIndex).string(), keys);
}

std::vector<OffsetRecord> ReadOffsetFile(const std::string& directory, Direction direction) {
  const auto bytes = ReadImage(dataset::DataSetFile(directory, dataset::FileNamesOf(direction).offsetFile).string());
  std::vector<OffsetRecord> records;
  // A tail shorter than a whole record is left out: 117 bytes at 28 per record give four records.
  for (std::size_t at = 0; at + dataset::kOffsetRecordSize <= bytes.size(); at += dataset::kOffsetRecordSize) {
    records.push_back(dataset::DecodeOffsetRecord(
        std::span<const std::uint8_t, dataset::kOffsetRecordSize>(bytes.data() + at, dataset::kOffsetRecordSize)));
  }
  return records;
}

}  // namespace parlino::engine::testing
