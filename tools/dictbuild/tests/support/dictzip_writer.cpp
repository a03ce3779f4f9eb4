/*
 * Compresses a text in pieces of chunkLength bytes and assembles a gzip file around them in
 * memory. Compression comes first because the header carries a table of the compressed sizes;
 * header, file name, compressed pieces, checksum and text length are then written in that order.
 */
#include "support/dictzip_writer.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/kernel/byte_order.h"

namespace parlino::dictbuild::testing {

// chunkLength has to be above zero, or the loop would not advance, and has to fit 16 bits, as do
// the number of chunks and each compressed size.
std::vector<std::uint8_t> MakeDictzip(std::string_view text, std::size_t chunkLength) {
  std::vector<std::vector<std::uint8_t>> chunks;
  z_stream stream{};
  // Negative window bits give raw deflate data, as the gzip header and trailer are written by hand
  // below.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
  // The second condition gives an empty text one chunk too. With 10 bytes and a chunkLength of 4
  // the pieces start at 0, 4 and 8, and the third is the last because 8 + 4 reaches 10.
  for (std::size_t at = 0; at < text.size() || chunks.empty(); at += chunkLength) {
    const std::string_view piece = text.substr(std::min(at, text.size()), chunkLength);
    const bool last = at + chunkLength >= text.size();
    std::vector<std::uint8_t> out(deflateBound(&stream, piece.size()) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary and forgets earlier text, so a reader can start
    // inflating at any chunk.
    deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(out.size() - stream.avail_out);
    chunks.push_back(std::move(out));
    if (last) break;
  }
  deflateEnd(&stream);

  std::vector<std::uint8_t> file = {0x1F, 0x8B, 8, 4 | 8, 0, 0, 0, 0, 2, 3};
  // Three chunks give 16: four bytes of subfield head and the 12 counted below, six fixed and two
  // per chunk.
  platform::append_le16(file, static_cast<std::uint16_t>(10 + 2 * chunks.size()));  // XLEN
  file.push_back('R');
  file.push_back('A');
  platform::append_le16(file, static_cast<std::uint16_t>(6 + 2 * chunks.size()));
  platform::append_le16(file, 1);
  platform::append_le16(file, static_cast<std::uint16_t>(chunkLength));
  platform::append_le16(file, static_cast<std::uint16_t>(chunks.size()));
  for (const auto& chunk : chunks) platform::append_le16(file, static_cast<std::uint16_t>(chunk.size()));
  for (char c : std::string_view("fixture.dict")) file.push_back(static_cast<std::uint8_t>(c));
  file.push_back(0);
  for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  platform::append_le32(file, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                               static_cast<uInt>(text.size()))));
  platform::append_le32(file, static_cast<std::uint32_t>(text.size()));
  return file;
}

}  // namespace parlino::dictbuild::testing
