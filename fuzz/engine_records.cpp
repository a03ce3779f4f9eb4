// The engine's readers of stored bytes on any input: user records, block frames and the
// key-form helpers. The first byte picks the reader.
//   0: a user record as read from the user record file: rejected or expanded, never more
//      text than a save can store;
//   1: a user's text: a built record expands back to exactly that text and header;
//   2: a block frame as read at a BLOCK position;
//   3: typed text through the keyword field's conversion and TrimWord.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "parlino/dataset/block_frame.h"
#include "parlino/dataset/key_form.h"
#include "parlino/dataset/user_record.h"
#include "parlino/engine/key_buffer.h"
#include "parlino/engine/keyword_field.h"

using namespace parlino::dataset;
using namespace parlino::engine;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (data[0] % 4) {
    case 0: {
      const ExpandedUserRecord record = ExpandUserRecord(bytes);
      if (record.status == UserRecordStatus::ok) Require(record.text.size() < 31000);
      break;
    }
    case 1: {
      UserRecordHeader header;
      header.key = HeaderKeyFrom(std::span<const char>(text.data(), text.size() < 60 ? text.size() : 60));
      header.buildTag = static_cast<std::uint16_t>(size);
      header.capitalCount = static_cast<std::uint16_t>(size % 6);
      if (const auto built = BuildUserRecord(header, text)) {
        const ExpandedUserRecord back = ExpandUserRecord(*built);
        Require(back.status == UserRecordStatus::ok && back.text == text && back.header == header);
      }
      break;
    }
    case 2: {
      std::span<const std::uint8_t> stream;
      if (ReadBlockFrame(bytes, stream) == BlockFrameStatus::ok) {
        Require(!stream.empty() && stream.size() <= 31000 && stream.data() == bytes.data() + 6);
      }
      break;
    }
    case 3: {
      const std::string search = SearchTextFromField(text);
      Require(search.size() <= kKeywordFieldLength && TrimWord(search) == search);
      Require(KeyFormOf(KeyFormOf(text)) == KeyFormOf(text));
      Require(TrimFoundKey(MakeKeyBuffer(text)).size() <= kShownKeyLength);
      break;
    }
  }
  return 0;
}
