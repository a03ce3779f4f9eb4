/*
 * Checks a variable-length file in two passes that share one BlockChain. walk_blocks steps from
 * block to block by total length and collects the free blocks and the index node blocks;
 * check_listing then reads the free-space index in key order and compares it with that collection.
 * The second pass runs only when the first found no damage, because an incomplete chain would make
 * sound listings look wrong. Findings gathers the report lines of both passes and keeps the first
 * error code; leftovers add lines without setting a code.
 */
#include "check_varrec.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

#include "check_interrupted.h"
#include "errors.h"
#include "file_io.h"
#include "key_ops.h"
#include "varrec_block.h"
#include "varrec_free_space.h"

namespace molbawin {
namespace {

// Collects problems: the first one's number is the result, each one a line of the report.
class Findings {
 public:
  explicit Findings(std::string& report) : report_(report) {}

  __attribute__((format(printf, 3, 4))) void add(std::int16_t code, const char* format, ...) {
    // Set before append, so the result does not depend on whether the line still fits the report's
    // limit.
    if (first_ == MOLBA_OK) first_ = code;
    va_list arguments;
    va_start(arguments, format);
    append(format, arguments);
    va_end(arguments);
  }
  // A known leftover of an interrupted operation: listed, but not damage.
  __attribute__((format(printf, 2, 3))) void leftover(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    append(format, arguments);
    va_end(arguments);
  }
  std::int16_t first() const { return first_; }

 private:
  // A badly damaged file could name a problem for every block: the report keeps the first.
  void append(const char* format, va_list arguments) {
    if (++lines_ > kMostLines) {
      if (lines_ == kMostLines + 1) report_ += "further problems not listed\n";
      return;
    }
    char line[200];
    // vsnprintf cuts the text at 199 characters and terminates it.
    std::vsnprintf(line, sizeof line, format, arguments);
    report_ += line;
    report_ += '\n';
  }

  static constexpr int kMostLines = 1000;
  std::string& report_;
  std::int16_t first_ = MOLBA_OK;
  int lines_ = 0;
};

// The end of the run of 0xFF bytes at position (the fill of newly taken room), at most end;
// position itself when the run is too short to be a block or cannot be read.
std::uint64_t end_of_unwritten_room(FileControlBlock& file, std::uint64_t position, std::uint64_t end) {
  std::uint8_t bytes[4096];
  std::uint64_t at = position;
  while (at < end) {
    const auto piece = static_cast<std::int32_t>(std::min<std::uint64_t>(sizeof bytes, end - at));
    if (read_at(&file, static_cast<std::uint32_t>(at), bytes, piece) != MOLBA_OK) {
      // A failed read counts as no run at all: the error is cleared and the caller goes on to
      // judge the mark itself.
      clear_error();
      return position;
    }
    // at advances together with i, so on the first byte other than 0xFF it is the position just
    // past the run.
    for (std::int32_t i = 0; i < piece; ++i, ++at)
      if (bytes[i] != 0xFF) return at - position >= kBlockHeaderSize ? at : position;
  }
  return at - position >= kBlockHeaderSize ? at : position;
}

// Both members hold the positions of block headers, not of the data behind them.
struct BlockChain {
  std::map<std::uint32_t, std::uint32_t> free_blocks;  // position -> total length
  std::set<std::uint32_t> node_blocks;
};

// Walks the blocks from the end of the header area; stops at the first block that is not
// one, since the chain cannot be followed past it.
BlockChain walk_blocks(FileControlBlock& file, Findings& findings) {
  BlockChain chain;
  // numrec is the last byte position, so end is one past it; in 64 bits, numrec 0xFFFFFFFF does
  // not wrap to 0.
  const std::uint64_t end = std::uint64_t{file.header.numrec} + 1;
  std::uint64_t position = file.header.nodesize;
  if (position == 0) findings.add(MOLBA_ERR_BAD_MARK, "header: node size 0 leaves no header area");
  while (position != 0 && position < end) {
    const auto at = static_cast<std::uint32_t>(position);
    if (position + kBlockHeaderSize > end) {
      findings.add(MOLBA_ERR_BAD_MARK, "block at %" PRIu32 ": header runs past numrec %" PRIu32, at,
                   file.header.numrec);
      break;
    }
    BlockHeader block;
    if (const std::int16_t error = read_block_header(file, at, block)) {
      findings.add(error, "block at %" PRIu32 ": header cannot be read (error %d)", at, error);
      break;
    }
    if (block.mark == 0xFFFF) {
      // Room taken at the end of the file, whose taker died before writing its header: the
      // fill is still there up to the next block another writer took after it, or numrec.
      const std::uint64_t unwritten_end = end_of_unwritten_room(file, position, end);
      if (unwritten_end != position) {
        findings.leftover("interrupted record allocation: %" PRIu64 " bytes at %" PRIu32 " never written",
                          unwritten_end - position, at);
        // Greater than position here, so the loop moves forward even though no header gave a
        // length.
        position = unwritten_end;
        continue;
      }
    }
    if (!is_valid_mark(block.mark)) {
      findings.add(MOLBA_ERR_BAD_MARK, "block at %" PRIu32 ": bad mark 0x%04X", at, block.mark);
      break;
    }
    // The lower limit keeps the walk moving and the subtraction in the next test from wrapping
    // below zero. The sum is formed in 64 bits, so a huge total cannot wrap and seem to fit.
    if (block.total < kBlockHeaderSize || position + block.total > end) {
      findings.add(MOLBA_ERR_BAD_MARK,
                   "block at %" PRIu32 ": total length %" PRIu32 " does not fit before numrec %" PRIu32, at,
                   block.total, file.header.numrec);
      break;
    }
    if (block.used > block.total - kBlockHeaderSize)
      findings.add(MOLBA_ERR_BAD_MARK, "block at %" PRIu32 ": used length %" PRIu32 " exceeds total length %" PRIu32,
                   at, block.used, block.total);
    if (block.is_free()) {
      if (block.used != 0)
        findings.add(MOLBA_ERR_BAD_MARK, "free block at %" PRIu32 ": used length %" PRIu32, at, block.used);
      // Collected even after a wrong used length, which does not prevent stepping to the next
      // block.
      chain.free_blocks.emplace(at, block.total);
    } else if (block.mark == kMarkFreeSpaceNode) {
      // A node block holds exactly one node: its used length is the node size and its total adds
      // just the block header.
      if (block.used != file.header.nodesize || block.total != file.header.nodesize + kBlockHeaderSize)
        findings.add(MOLBA_ERR_BAD_MARK,
                     "index node block at %" PRIu32 ": lengths %" PRIu32 "/%" PRIu32 " for node size %u", at,
                     block.total, block.used, unsigned{file.header.nodesize});
      chain.node_blocks.insert(at);
    }
    position += block.total;
  }
  return chain;
}

// Takes the keys one at a time: the first search accepts a key equal to target, the later ones
// only greater keys, with target set to the key found last. Keys that disagree with the chain are
// reported and the scan goes on; a broken order or too many keys end it.
void check_listing(FileControlBlock& file, const BlockChain& chain, Findings& findings) {
  if (const std::int16_t error = check_free_space_index(file)) {
    findings.add(error, "header: node size %u, key length %u describe no usable free-space index",
                 unsigned{file.header.nodesize}, unsigned{file.header.keylen});
    return;
  }
  const std::uint32_t id = file.header.superid;
  // Bounds the scan if damaged links lead it in circles. With 3 free blocks and keycount 3, seven
  // keys are accepted and the eighth stops it.
  const std::size_t most_keys = chain.free_blocks.size() + file.header.keycount + 1;
  std::set<std::uint32_t> listed;
  std::size_t keys = 0;
  FreeSpaceKey target{};
  FreeSpaceKey found{};
  // The loop ends on 0 for a failed search as well as for the last key, so the error code read
  // after it must start out clear.
  clear_error();
  for (std::uint32_t at = search_index(file, target.data(), DescentMode::greater_equal, found.data()); at != 0;
       at = search_index(file, target.data(), DescentMode::greater, found.data())) {
    if (++keys > most_keys) {
      findings.add(MOLBA_ERR_FREE_SPACE_UPDATE, "free-space index: more keys than free blocks and keycount together");
      return;
    }
    if (keys > 1 && found <= target) {
      findings.add(MOLBA_ERR_FREE_SPACE_UPDATE, "free-space index: keys out of order after block %" PRIu32,
                   key_position(target));
      return;
    }
    target = found;
    const std::uint32_t position = key_position(found);
    const std::uint32_t total = key_total(found);
    if (key_superid(found) != id)
      findings.add(MOLBA_ERR_FREE_SPACE_UPDATE, "free-space key of block %" PRIu32 ": id %" PRIu32, position,
                   key_superid(found));
    const auto block = chain.free_blocks.find(position);
    if (block == chain.free_blocks.end())
      findings.add(MOLBA_ERR_REUSED_NOT_DELETED, "listed block at %" PRIu32 " (%" PRIu32 " bytes) is not a free block",
                   position, total);
    else if (block->second != total)
      findings.add(MOLBA_ERR_REUSED_NOT_DELETED,
                   "listed block at %" PRIu32 ": listed with %" PRIu32 " bytes, has %" PRIu32, position, total,
                   block->second);
    if (!listed.insert(position).second)
      findings.add(MOLBA_ERR_FREE_SPACE_UPDATE, "block at %" PRIu32 " is listed twice", position);
  }
  // Has to precede the comparison below: after a broken-off scan, free blocks not yet reached
  // would be named as leftovers.
  if (const std::int16_t error = current().error_code) {
    findings.add(error, "free-space index cannot be searched (error %d)", error);
    return;
  }
  for (const auto& [position, total] : chain.free_blocks)
    if (listed.count(position) == 0 && !holds_write_lock(file, position))
      findings.leftover("interrupted record allocation or return: free block at %" PRIu32 " (%" PRIu32
                        " bytes) not listed",
                        position, total);
  // The index check has named a keycount one interrupted operation left.
  if (keys != file.header.keycount && !is_interrupted_key_count(file.header.keycount, keys))
    findings.add(MOLBA_ERR_FREE_SPACE_UPDATE, "keycount %" PRIu32 " but %zu free-space keys listed",
                 file.header.keycount, keys);
}

}  // namespace

// The header is read again when the file uses locks, since other programs may have changed numrec,
// rootnode or keycount since it was opened.
std::int16_t check_variable_file(FileControlBlock& file, std::string& report) {
  Findings findings(report);
  if (file.uses_locks()) {
    if (const std::int16_t error = read_header(file)) {
      findings.add(error, "header cannot be read (error %d)", error);
      return set_error(findings.first());
    }
  }
  const BlockChain chain = walk_blocks(file, findings);
  if (findings.first() != MOLBA_OK) return set_error(findings.first());
  const std::uint32_t root = file.header.rootnode;
  // rootnode is the position of the node itself, kBlockHeaderSize past its block's header. The
  // size test comes first so that the subtraction cannot wrap. A root of 0 goes on to
  // check_listing.
  if (root != 0 && (root < kBlockHeaderSize || chain.node_blocks.count(root - kBlockHeaderSize) == 0))
    findings.add(MOLBA_ERR_BAD_MARK, "root node %" PRIu32 " of the free-space index is not in an index node block",
                 root);
  else
    check_listing(file, chain, findings);
  return set_error(findings.first());
}

}  // namespace molbawin
