/*
 * Converts a file header between its fields and its 128-byte little-endian image. visit_fields
 * names each field with its offset and hands it to a callback for its width; encode_header passes
 * callbacks that store, decode_header callbacks that load.
 */
#include "file_header.h"

#include <algorithm>

namespace molbawin {

namespace {

// One table of (offset, field) drives both directions, so the two cannot drift apart.
template <class Header, class U32, class U16, class U8, class Bytes>
void visit_fields(Header& h, U32 u32, U16 u16, U8 u8, Bytes bytes) {
  // Header is deduced as const when encoding and as plain FileHeader when decoding. The entries
  // cover bytes 0 to 127 without a gap, so a field that changes width needs the offsets after it
  // checked.
  u32(0, h.physend);
  u32(4, h.reserved4);
  u32(8, h.numrec);
  u32(12, h.reshead);
  u32(16, h.reserved16);
  u32(20, h.serialcount);
  u32(24, h.keycount);
  u32(28, h.rootnode);
  u32(32, h.reserved32);
  u32(36, h.reserved36);
  u16(40, h.version);
  u16(42, h.nodesize);
  u16(44, h.reclen);
  u16(46, h.extsize);
  u16(48, h.filmod);
  u16(50, h.hdrmod);
  u16(52, h.leafbytes);
  u16(54, h.nodebytes);
  u8(56, h.openmark);
  u8(57, h.keytyp);
  u8(58, h.dupflag);
  u8(59, h.keyflag);
  u8(60, h.padbyte);
  bytes(61, h.wordsizes);
  u16(64, h.filetype);
  u16(66, h.keylen);
  u16(68, h.nmembers);
  u16(70, h.member);
  u32(72, h.firstleaf);
  u32(76, h.superid);
  u32(80, h.hdrpos);
  u32(84, h.superlink);
  u16(88, h.reserved88);
  u16(90, h.reserved90);
  u16(92, h.superkind);
  u16(94, h.leafcount);
  u16(96, h.maxname);
  u16(98, h.mirrorflags);
  u16(100, h.reserved100);
  u16(102, h.reserved102);
  u32(104, h.reserved104);
  u32(108, h.updcount);
  bytes(112, h.reserved112);
}

}  // namespace

HeaderImage encode_header(const FileHeader& header) {
  HeaderImage image{};
  std::uint8_t* out = image.data();
  visit_fields(
      header, [out](int at, std::uint32_t v) { store_le32(out + at, v); },
      [out](int at, std::uint16_t v) { store_le16(out + at, v); }, [out](int at, std::uint8_t v) { out[at] = v; },
      [out](int at, const auto& field) { std::copy(field.begin(), field.end(), out + at); });
  return image;
}

// The caller must supply at least 128 readable bytes, as no length is checked; field values are
// not validated either.
FileHeader decode_header(const std::uint8_t* image) {
  FileHeader header;
  // These callbacks take references so that they can fill the fields. A field listed under the
  // wrong integer width therefore fails to compile here, whereas the by-value callbacks of
  // encode_header would convert it silently.
  visit_fields(
      header, [image](int at, std::uint32_t& v) { v = load_le32(image + at); },
      [image](int at, std::uint16_t& v) { v = load_le16(image + at); },
      [image](int at, std::uint8_t& v) { v = image[at]; },
      [image](int at, auto& field) { std::copy(image + at, image + at + field.size(), field.begin()); });
  return header;
}

}  // namespace molbawin
