/*
 * Judges a header already read into memory against the open mode and the instance's limits,
 * changing neither. The order matters, since a header with several faults reports only the first.
 * geometry_usable comes last and supplies the sizes and extents later code relies on.
 */
#include "open_tests.h"

#include "errors.h"

namespace molbawin {

namespace {

constexpr std::uint16_t kMirrored = 0x0001;
constexpr std::uint16_t kNoMirrorInfo = 0xFFFF;
constexpr std::uint16_t kSuperfileHost = 1;
constexpr std::uint16_t kLastSuperkind = 6;
constexpr std::uint16_t kLongestKey = 255;
constexpr std::uint16_t kMostMembers = 31;
constexpr std::uint8_t kCompacted = 'c';
constexpr std::uint16_t kSmallestNode = 128;
constexpr std::uint16_t kSmallestRecord = 1;

bool read_only(std::uint16_t mode) { return (mode & MOLBA_READONLY) != 0; }

// Record and node sizes divide positions everywhere, and the file grows after numrec into
// space up to physend: a damaged header must bring neither zeros nor an extent that would
// put new space over the header.
bool geometry_usable(const FileHeader& header) {
  // numrec is the offset of the last byte in use, so a file holding only its header has
  // kHeaderSize - 1.
  if (header.numrec < kHeaderSize - 1 || header.physend < header.numrec) return false;
  if (header.filetype == kFixedData) return header.reclen >= kSmallestRecord;
  return header.nodesize >= kSmallestNode;
}

}  // namespace

std::int16_t test_header_for_open(const FileHeader& header, std::uint16_t mode, const IsamInstance& instance) {
  // kNoMirrorInfo has bit 0 set as well, so it must be excluded explicitly or it would count as
  // mirrored.
  if ((header.mirrorflags & kMirrored) != 0 && header.mirrorflags != kNoMirrorInfo &&
      (mode & (MOLBA_READONLY | MOLBA_WITHOUT_MIRROR)) == 0) {
    return MOLBA_ERR_MIRROR;
  }
  if (header.filetype > kVariableData) return MOLBA_ERR_FILE_TYPE;
  if (header.superkind > kLastSuperkind) return MOLBA_ERR_FILE_TYPE;
  if (header.filetype != kIndexFile && header.nmembers > 0) return MOLBA_ERR_FILE_TYPE;
  if (header.nodesize > instance.node_size) return MOLBA_ERR_NODE_SIZE_TOO_LARGE;
  if ((mode & MOLBA_VARIABLE) != 0 && header.filetype != kVariableData) return MOLBA_ERR_WRONG_FILE_TYPE;
  // Other files may have nodes smaller than the instance's; a superfile host must match exactly.
  if (header.superkind == kSuperfileHost && header.nodesize != instance.node_size) return MOLBA_ERR_PAGE_SIZE;
  if (header.superkind > 0 && header.maxname > instance.max_name) return MOLBA_ERR_MAX_NAME;
  if (header.version != kHeaderVersion) return MOLBA_ERR_VERSION;
  if (header.keylen > kLongestKey) return MOLBA_ERR_KEY_LENGTH;
  // Other nonzero marks pass, and open_checked deals with them.
  if (header.openmark == kCompacted) return MOLBA_ERR_COMPACTED;
  if (header.nmembers > kMostMembers || header.member > 0) return MOLBA_ERR_MEMBER_INFO;
  if ((header.hdrmod & (MOLBA_TRANSACTION1 | MOLBA_TRANSACTION2)) != 0 && !read_only(mode))
    return MOLBA_ERR_MODE_CONFIG;
  // With keylen 300 and an index nodesize of 64, the key length error is reported, not this one.
  if (!geometry_usable(header)) return MOLBA_ERR_FILE_TYPE;
  return MOLBA_OK;
}

}  // namespace molbawin
