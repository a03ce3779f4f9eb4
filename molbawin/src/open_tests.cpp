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

bool read_only(std::uint16_t mode) { return (mode & kModeReadOnly) != 0; }

// Record and node sizes divide positions everywhere, and the file grows after numrec into
// space up to physend: a damaged header must bring neither zeros nor an extent that would
// put new space over the header.
bool geometry_usable(const FileHeader& header) {
  if (header.numrec < kHeaderSize - 1 || header.physend < header.numrec) return false;
  if (header.filetype == kFixedData) return header.reclen >= kSmallestRecord;
  return header.nodesize >= kSmallestNode;
}

}  // namespace

std::int16_t test_header_for_open(const FileHeader& header, std::uint16_t mode, const IsamInstance& instance) {
  if ((header.mirrorflags & kMirrored) != 0 && header.mirrorflags != kNoMirrorInfo &&
      (mode & (kModeReadOnly | kModeWithoutMirror)) == 0) {
    return kErrMirror;
  }
  if (header.filetype > kVariableData) return kErrFileType;
  if (header.superkind > kLastSuperkind) return kErrFileType;
  if (header.filetype != kIndexFile && header.nmembers > 0) return kErrFileType;
  if (header.nodesize > instance.node_size) return kErrNodeSizeTooLarge;
  if ((mode & kModeVariable) != 0 && header.filetype != kVariableData) return kErrWrongFileType;
  if (header.superkind == kSuperfileHost && header.nodesize != instance.node_size) return kErrPageSize;
  if (header.superkind > 0 && header.maxname > instance.max_name) return kErrMaxName;
  if (header.version != kHeaderVersion) return kErrVersion;
  if (header.keylen > kLongestKey) return kErrKeyLength;
  if (header.openmark == kCompacted) return kErrCompacted;
  if (header.nmembers > kMostMembers || header.member > 0) return kErrMemberInfo;
  if ((header.hdrmod & (kModeTransaction1 | kModeTransaction2)) != 0 && !read_only(mode)) return kErrModeConfig;
  if (!geometry_usable(header)) return kErrFileType;
  return kOk;
}

}  // namespace molbawin
