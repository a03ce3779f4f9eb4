/*
 * Serves byte ranges of a definitions file that is held whole in memory. The first two bytes
 * decide the path: a plain file is its own text, while for gzip ParseDictzipHeader turns the chunk
 * table into file positions and derives the text length. Read checks each range against size_ and,
 * for dictzip, joins pieces from Chunk, which inflates one chunk at a time and keeps recent ones
 * in cache_. Since Read changes that cache, threads sharing an object must take turns.
 */
#include "tools/dictbuild/dict_text.h"

#include <zlib.h>

#include "platform/kernel/byte_order.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/check/whole_file.h"

namespace parlino::dictbuild {
namespace {

constexpr std::size_t kCachedChunks = 16;

bool IsGzip(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

}  // namespace

DictText::DictText(const std::filesystem::path& path)
    : DictText(ReadWholeFile<std::vector<std::uint8_t>>(path), path.string()) {}

DictText::DictText(std::vector<std::uint8_t> bytes, const std::string& name) : path_(name), file_(std::move(bytes)) {
  if (IsGzip(file_)) {
    ParseDictzipHeader();
  } else {
    size_ = file_.size();
  }
}

void DictText::ParseDictzipHeader() {
  dictzip_ = true;
  const auto damaged = [&](const char* what) { return BuildError(path_ + ": damaged dictzip header (" + what + ")"); };
  constexpr std::uint8_t kExtraFlag = 4, kNameFlag = 8, kCommentFlag = 16, kHeaderCrcFlag = 2;
  // Ten bytes of fixed gzip header and the two-byte extra length must be there before they are
  // read; method 8 is deflate.
  if (file_.size() < 12 || file_[2] != 8) throw damaged("not deflate");
  const std::uint8_t flags = file_[3];
  if (!(flags & kExtraFlag)) throw BuildError(path_ + ": gzip without dictzip chunk table");
  const std::size_t extraLength = platform::load_le16(file_.data() + 10);
  const std::size_t extraEnd = 12 + extraLength;
  if (extraEnd > file_.size()) throw damaged("extra field");
  std::size_t at = 12;
  bool found = false;
  while (at + 4 <= extraEnd) {
    const std::size_t fieldLength = platform::load_le16(file_.data() + at + 2);
    const std::size_t body = at + 4;
    if (body + fieldLength > extraEnd) throw damaged("subfield");
    if (file_[at] == 'R' && file_[at + 1] == 'A') {
      if (fieldLength < 6) throw damaged("chunk table");
      chunkLength_ = platform::load_le16(file_.data() + body + 2);
      const std::size_t count = platform::load_le16(file_.data() + body + 4);
      if (platform::load_le16(file_.data() + body) != 1 || chunkLength_ == 0) throw damaged("version");
      if (6 + 2 * count > fieldLength) throw damaged("chunk count");
      // Each compressed length is stored one slot late, so that the running sum below turns
      // lengths into positions: data at 100 with lengths 40 and 50 gives 100, 140, 190, the last
      // being the end.
      chunkStart_.resize(count + 1);
      for (std::size_t i = 0; i < count; ++i) chunkStart_[i + 1] = platform::load_le16(file_.data() + body + 6 + 2 * i);
      found = true;
    }
    at = body + fieldLength;
  }
  if (!found) throw BuildError(path_ + ": gzip without dictzip chunk table");
  std::size_t data = extraEnd;
  // gzip stores the name before the comment, each ended by a zero byte, so the order of this list
  // matters.
  for (std::uint8_t flag : {kNameFlag, kCommentFlag}) {
    if (!(flags & flag)) continue;
    while (data < file_.size() && file_[data] != 0) ++data;
    if (data == file_.size()) throw damaged("name");
    ++data;
  }
  if (flags & kHeaderCrcFlag) data += 2;
  chunkStart_[0] = data;
  for (std::size_t i = 1; i < chunkStart_.size(); ++i) chunkStart_[i] += chunkStart_[i - 1];
  // The positions never decrease, so checking the last one bounds all of them.
  if (chunkStart_.back() > file_.size()) throw BuildError(path_ + ": truncated dictzip file");
  // The gzip trailer's ISIZE gives the length modulo 2^32; the chunk table bounds it.
  if (file_.size() < 4) throw damaged("trailer");
  const std::size_t tail = file_.size() - 4;
  const std::uint64_t isize = platform::load_le32(file_.data() + tail);
  const std::uint64_t chunks = chunkStart_.size() - 1;
  if (chunks == 0) {
    size_ = 0;
    return;
  }
  const std::uint64_t full = (chunks - 1) * chunkLength_;
  // With three chunks of 1000, full is 2000 and an ISIZE of 2500 gives 2500. An ISIZE of 1500
  // wraps to a huge difference, which the next check rejects, as it does a last chunk of no bytes.
  size_ = full + ((isize - full) & 0xFFFFFFFFu);
  if (size_ <= full || size_ > full + chunkLength_) throw damaged("length");
}

// The reference points into the cache and holds only until that chunk is evicted, so use the text
// before asking for further chunks.
const std::string& DictText::Chunk(std::size_t index) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->index == index) {
      cache_.splice(cache_.begin(), cache_, it);
      return cache_.front().text;
    }
  }
  const std::uint64_t expected = index + 1 < chunkStart_.size() - 1 ? chunkLength_ : size_ - index * chunkLength_;
  std::string text(expected, '\0');
  z_stream stream{};
  // Negative window bits make zlib expect raw deflate data without a header of its own.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw BuildError("zlib initialisation failed");
  stream.next_in = file_.data() + chunkStart_[index];
  stream.avail_in = static_cast<uInt>(chunkStart_[index + 1] - chunkStart_[index]);
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(text.size());
  const int result = inflate(&stream, Z_SYNC_FLUSH);
  // A chunk that ends at a flush has no final block, so Z_OK counts as well as Z_STREAM_END; the
  // completely filled buffer is what decides.
  const bool complete = stream.avail_out == 0 && (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR);
  inflateEnd(&stream);
  if (!complete) throw BuildError(path_ + ": damaged compressed data in chunk " + std::to_string(index));
  if (cache_.size() == kCachedChunks) cache_.pop_back();
  cache_.push_front({index, std::move(text)});
  return cache_.front().text;
}

std::string DictText::Read(std::uint64_t offset, std::uint64_t length) {
  // Subtracting instead of adding keeps offset + length from overflowing. Once this passes, an
  // empty text never reaches Chunk.
  if (offset > size_ || length > size_ - offset) {
    throw BuildError(path_ + ": definition at " + std::to_string(offset) + " (+" + std::to_string(length) +
                     ") lies outside the file");
  }
  if (!dictzip_) return std::string(reinterpret_cast<const char*>(file_.data()) + offset, length);
  std::string out;
  out.reserve(length);
  while (length > 0) {
    const std::size_t index = offset / chunkLength_;
    const std::uint64_t within = offset % chunkLength_;
    const std::string& chunk = Chunk(index);
    // With chunks of 1000 bytes, a read of 100 at offset 1950 takes 50 from chunk 1 and 50 from
    // chunk 2.
    const std::uint64_t take = std::min<std::uint64_t>(length, chunk.size() - within);
    out.append(chunk, within, take);
    offset += take;
    length -= take;
  }
  return out;
}

}  // namespace parlino::dictbuild
