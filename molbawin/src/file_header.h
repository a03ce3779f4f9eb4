// The 128-byte header at the start of every data and index file, as fields, and its
// byte image. encode_header/decode_header are the only code that knows the layout; both
// work field by field in little-endian.
//
//   offset width field        offset width field        offset width field
//        0 u32  physend           48 u16  filmod           72 u32  firstleaf
//        4 u32  (reserved)        50 u16  hdrmod           76 u32  superid
//        8 u32  numrec            52 u16  leafbytes        80 u32  hdrpos
//       12 u32  reshead           54 u16  nodebytes        84 u32  (superfile link)
//       16 u32  (reserved)        56 u8   openmark         88 u16  (reserved)
//       20 u32  serialcount       57 u8   keytyp           90 u16  (reserved)
//       24 u32  keycount          58 u8   dupflag          92 u16  superkind
//       28 u32  rootnode          59 u8   keyflag          94 u16  leafcount
//       32 u32  (reserved)        60 u8   padbyte          96 u16  maxname
//       36 u32  (reserved)        61 3x8  wordsizes        98 u16  mirrorflags
//       40 u16  version           64 u16  filetype        100 u16  (reserved, data: 7)
//       42 u16  nodesize          66 u16  keylen          102 u16  (reserved)
//       44 u16  reclen            68 u16  nmembers        104 u32  (reserved, kept aside at open)
//       46 u16  extsize           70 u16  member          108 u32  updcount
//                                                         112 16x8 (reserved)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "molbawin.h"
#include "platform/kernel/byte_order.h"

namespace molbawin {

inline constexpr std::uint32_t kHeaderSize = 128;
// The first 12 bytes (physend, reserved, numrec) of index and variable-length files are
// written on their own; the tail from here on is written at hdrwritepos.
inline constexpr std::uint32_t kHeaderPrefixSize = 12;
inline constexpr std::uint16_t kHeaderVersion = 0x81;

enum FileType : std::uint16_t { kFixedData = 0, kIndexFile = 1, kVariableData = 2 };

// Bits of the create mode that stay with the file.
inline constexpr std::uint16_t kHeaderModeMask = 0x06F4;

struct FileHeader {
  std::uint32_t physend = 0;
  std::uint32_t reserved4 = 0;
  std::uint32_t numrec = 0;
  std::uint32_t reshead = 0;
  std::uint32_t reserved16 = 0;
  std::uint32_t serialcount = 0;
  std::uint32_t keycount = 0;
  std::uint32_t rootnode = 0;
  std::uint32_t reserved32 = 0;
  std::uint32_t reserved36 = 0;
  std::uint16_t version = 0;
  std::uint16_t nodesize = 0;
  std::uint16_t reclen = 0;
  std::uint16_t extsize = 0;
  std::uint16_t filmod = 0;
  std::uint16_t hdrmod = 0;
  std::uint16_t leafbytes = 0;
  std::uint16_t nodebytes = 0;
  std::uint8_t openmark = 0;
  std::uint8_t keytyp = 0;
  std::uint8_t dupflag = 0;
  std::uint8_t keyflag = 0;
  std::uint8_t padbyte = 0;
  std::array<std::uint8_t, 3> wordsizes{};
  std::uint16_t filetype = 0;
  std::uint16_t keylen = 0;
  std::uint16_t nmembers = 0;
  std::uint16_t member = 0;
  std::uint32_t firstleaf = 0;
  std::uint32_t superid = 0;
  std::uint32_t hdrpos = 0;
  std::uint32_t superlink = 0;
  std::uint16_t reserved88 = 0;
  std::uint16_t reserved90 = 0;
  std::uint16_t superkind = 0;
  std::uint16_t leafcount = 0;
  std::uint16_t maxname = 0;
  std::uint16_t mirrorflags = 0;
  std::uint16_t reserved100 = 0;
  std::uint16_t reserved102 = 0;
  std::uint32_t reserved104 = 0;
  std::uint32_t updcount = 0;
  std::array<std::uint8_t, 16> reserved112{};
};

using HeaderImage = std::array<std::uint8_t, kHeaderSize>;

HeaderImage encode_header(const FileHeader& header);
FileHeader decode_header(const std::uint8_t* image);

// Little-endian field access for other on-disk records (anchor, block headers).
using platform::load_le16;
using platform::load_le32;
using platform::store_le16;
using platform::store_le32;

}  // namespace molbawin
