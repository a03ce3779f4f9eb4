// CompressBlock then ExpandBlock on arbitrary sources of every type. Input: one byte for the
// type, two bytes for destCap, one for the work size, then the source (at most 65000 bytes).
// The expanded text must be the source, or a leading part of it when the stream was closed
// at the capacity.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "parlino/codec/codec.h"
#include "platform/kernel/byte_order.h"

namespace {

[[noreturn]] void Fail() { std::abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parlino::codec;
  if (size < 4) return 0;
  const int type = 1 + data[0] % 3;
  // Mostly the full capacity, sometimes a small one that closes the stream early.
  const std::int32_t destCap = (data[1] & 1) ? kMaxBlockBytes : platform::load_le16(data + 1) % 4096;
  const std::int32_t workSize = data[3] == 0 ? kWorkAreaSize : kMinCompressWorkSize + data[3] * 192;
  const std::vector<std::uint8_t> src(data + 4, data + std::min<std::size_t>(size, 4 + kMaxBlockBytes));
  const auto srcLen = static_cast<std::int32_t>(src.size());

  std::vector<std::uint8_t> stream(static_cast<std::size_t>(destCap) + kCompressOverrun);
  std::vector<std::uint8_t> work(static_cast<std::size_t>(workSize));
  const std::int32_t result = CompressBlock(type, stream.data(), destCap, src.data(), srcLen, work.data(), workSize);
  if (result < 0 || result > srcLen) Fail();

  // A result below srcLen is the stream's length; otherwise expand what the buffer holds.
  const std::int32_t streamLen =
      result < srcLen ? result : std::min<std::int32_t>(static_cast<std::int32_t>(stream.size()), kMaxBlockBytes);
  std::vector<std::uint8_t> text(kMaxBlockBytes);
  const std::int32_t expanded =
      ExpandBlock(text.data(), kMaxBlockBytes, stream.data(), streamLen, work.data(), workSize);
  if (expanded < 0) {
    // Only a stream cut short by the expander's 65000-byte input limit may be refused.
    if (result < srcLen || static_cast<std::int32_t>(stream.size()) <= kMaxBlockBytes) Fail();
    return 0;
  }
  if (expanded > srcLen ||
      (expanded > 0 && std::memcmp(text.data(), src.data(), static_cast<std::size_t>(expanded)) != 0))
    Fail();
  if (result < srcLen && destCap >= srcLen && expanded != srcLen) Fail();
  return 0;
}
