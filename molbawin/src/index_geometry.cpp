#include "index_geometry.h"

#include "errors.h"

namespace molbawin {

namespace {

constexpr int kNodeHeader = 18;
constexpr int kPointer = 4;
constexpr int kLongestKey = 255;
constexpr int kLeastEntries = 3;

}  // namespace

std::int16_t derive_index_geometry(FileHeader& header, std::int16_t keylen, std::int16_t keytyp, std::int16_t dupflag,
                                   bool transaction_mode) {
  const int node_size = header.nodesize;
  const int stored = keylen + ((keytyp & 4) != 0 ? 1 : 0) + ((keytyp & 8) != 0 ? 1 : 0);
  const int entry = stored + kPointer;
  header.padbyte = 0x20;
  header.nodebytes = static_cast<std::uint16_t>(node_size - kNodeHeader);
  const int area = node_size - kNodeHeader;
  // A key of no bytes leaves nothing to order by; treat it like one that does not fit.
  if (keylen < 1 || area / entry < kLeastEntries) return MOLBA_ERR_KEY_TOO_LARGE;
  if (keylen > kLongestKey) return MOLBA_ERR_KEY_LENGTH;
  if ((keytyp & 3) != 0) return MOLBA_ERR_KEY_TYPE;
  if (transaction_mode) return MOLBA_ERR_MODE_CONFIG;
  const bool duplicates = dupflag == 1;
  // With duplicates the key's last 4 bytes are the record position, so it needs more.
  if (duplicates && keylen <= kPointer) return MOLBA_ERR_KEY_TOO_LARGE;
  const int per_leaf = duplicates ? area / stored : area / entry;
  if (per_leaf < kLeastEntries) return MOLBA_ERR_KEY_TOO_LARGE;
  header.leafbytes = static_cast<std::uint16_t>(duplicates ? (per_leaf - 1) * stored : per_leaf * entry - stored);
  header.keylen = static_cast<std::uint16_t>(keylen);
  header.keytyp = static_cast<std::uint8_t>(keytyp & 0xEF);
  header.dupflag = static_cast<std::uint8_t>(dupflag);
  header.leafcount = static_cast<std::uint16_t>(node_size / 4);
  return MOLBA_OK;
}

}  // namespace molbawin
