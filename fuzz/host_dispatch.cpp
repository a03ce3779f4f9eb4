// Hostile host calls against wordhost's dispatch: any command, options, count and block bytes,
// with far pointers into a few registered buffers (or anywhere). The host must answer every
// call without reading or writing outside the buffers registered for it: each buffer sits
// between guard bytes that must come back unchanged, and ASan watches everything else.
//
// Input: bytes 0-1 command (a known one by index when below 0x8000), 2 dialog options, 3
// operand count, 4 flags (bit 0 pass the return operand, bit 1 operands at an odd offset),
// 5-6 the sizes of buffers 1 and 2, then the 492-byte block image, then the buffers' bytes.
// A far pointer whose high word is 1 to 3 (in an operand's value, or in a buffer's aligned
// words) is rewritten to point into buffer 0 (the block), 1 or 2 at its low word's offset.
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kernel/byte_order.h"
#include "platform/kernel/far_pointer.h"
#include "platform/kernel/host_call_abi.h"
#include "wordhost/document_window.h"
#include "wordhost/host_session.h"
#include "wordhost/workspace.h"

namespace {

constexpr std::array<std::uint16_t, 27> kCommands = {33249, 33142, 33088, 433,    586,    33141,  33169,  80,    32830,
                                                     32786, 110,   32950, 0xC002, 0xC003, 0xC008, 0xC009, 33046, 32789,
                                                     33135, 301,   164,   237,    127,    199,    32892,  32913, 32912};
constexpr std::size_t kBlockSize = 492;
constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;

wordhost::HostSession& session() {
  static wordhost::HostSession* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/host-dispatch-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    setenv("PARLINO_WINDIR", pattern, 1);
    static int argc = 1;
    static char name[] = "fuzz_host_dispatch";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    wordhost::SessionOptions options;
    options.configuration_path = QString::fromLocal8Bit(pattern) + QStringLiteral("/wordhost.ini");
    options.startup_directory = QString::fromLocal8Bit(pattern) + QStringLiteral("/START");
    options.proofing.forms_directory = WORDHOST_FORMS_DIR;
    options.language = wordhost::HostLanguage::english;
    auto* made = new wordhost::HostSession(options);
    made->window().workspace().add_document()->setPlainText(QStringLiteral("Ein Haus am See, listen."));
    return made;
  }();
  return *instance;
}

// A buffer with guard bytes on either side; only the middle is registered.
struct GuardedBuffer {
  std::vector<std::uint8_t> bytes;
  explicit GuardedBuffer(std::size_t size) : bytes(size + 2 * kGuard, kGuardByte) {}
  std::uint8_t* data() { return bytes.data() + kGuard; }
  std::size_t size() const { return bytes.size() - 2 * kGuard; }
  bool guards_intact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
      if (bytes[i] != kGuardByte || bytes[bytes.size() - 1 - i] != kGuardByte) return false;
    }
    return true;
  }
};

std::uint32_t rewritten(std::uint32_t pointer, const std::array<platform::FarSegment, 3>& segments) {
  std::uint32_t which = pointer >> 16;
  if (which < 1 || which > 3) return pointer;
  platform::FarPointer base = segments[which - 1].at(0);
  return base == platform::kNullFarPointer ? pointer : base + (pointer & 0xFFFF);
}

void rewrite_word(std::uint8_t* bytes, const std::array<platform::FarSegment, 3>& segments) {
  platform::store_le32(bytes, rewritten(platform::load_le32(bytes), segments));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wordhost::HostSession& host = session();
  if (size < 7) return 0;
  std::uint16_t selector = platform::load_le16(data);
  std::uint16_t command = selector < 0x8000 ? kCommands[selector % kCommands.size()] : selector;
  std::uint16_t options = data[2];
  std::uint16_t count = data[3];
  std::uint8_t flags = data[4];
  std::array<GuardedBuffer, 3> buffers{GuardedBuffer(kBlockSize), GuardedBuffer(data[5] + 1u),
                                       GuardedBuffer(std::size_t{data[6]} * 16 + 1)};
  std::size_t offset = 7;
  for (GuardedBuffer& buffer : buffers) {
    std::size_t take = std::min(buffer.size(), size - std::min(size, offset));
    std::memset(buffer.data(), 0, buffer.size());
    if (take > 0) std::memcpy(buffer.data(), data + offset, take);
    offset += take;
  }
  std::array<platform::FarSegment, 3> segments{
      platform::FarSegment(buffers[0].data(), buffers[0].size(), platform::FarAccess::read_write),
      platform::FarSegment(buffers[1].data(), buffers[1].size(), platform::FarAccess::read_write),
      platform::FarSegment(buffers[2].data(), buffers[2].size(), platform::FarAccess::read_only)};
  // Operand values (the return operand's and the first 34 operands') and the buffers' words.
  for (std::size_t at = 2; at + 8 <= kBlockSize; at += 14) {
    rewrite_word(buffers[0].data() + at, segments);
    rewrite_word(buffers[0].data() + at + 4, segments);
  }
  for (std::size_t b = 1; b < buffers.size(); ++b) {
    for (std::size_t at = 0; at + 4 <= buffers[b].size(); at += 4) rewrite_word(buffers[b].data() + at, segments);
  }
  platform::FarPointer operands = segments[0].at((flags & 2) ? 17 : 16);
  platform::FarPointer result = (flags & 1) ? segments[0].at(2) : platform::kNullFarPointer;
  WDCOMMANDDISPATCH(command, options, count, operands, result);
  for (const GuardedBuffer& buffer : buffers) {
    if (!buffer.guards_intact()) std::abort();
  }
  wordhost::Workspace& documents = host.window().workspace();
  while (documents.subWindowList().size() > 4) delete documents.subWindowList().front();
  if (documents.subWindowList().isEmpty()) documents.add_document()->setPlainText(QStringLiteral("Haus"));
  return 0;
}

// The application lives until the process ends; fontconfig's caches it holds are then
// unreachable from anything LeakSanitizer scans.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
