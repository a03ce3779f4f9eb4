// ExpandBlock on arbitrary streams, capacities and work sizes. Input: two bytes of destCap
// (little-endian, 0..65535, so capacities the codec refuses occur too), two bytes choosing
// the work size, then the stream. Buffers are exactly as large as promised, so any read or
// write beyond them trips the sanitizers. The result, the bytes written (also before a
// damaged stream is noticed) and the model tables left in the work area must be those of
// the plain bit-by-bit expander.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "parlino/codec/codec.h"
#include "platform/kernel/byte_order.h"
#include "support/reference_codec.h"

namespace {

std::int32_t WorkSizeFrom(unsigned selector) {
  // Mostly the add-in's kWorkAreaSize bytes, otherwise around the 5120-byte minimum.
  return (selector & 1) ? parlino::codec::kWorkAreaSize
                        : parlino::codec::kMinExpandWorkSize - 20 + static_cast<std::int32_t>(selector % 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::int32_t destCap = platform::load_le16(data);
  const std::int32_t workSize = WorkSizeFrom(platform::load_le16(data + 2));
  const std::vector<std::uint8_t> stream(data + 4, data + size);
  const auto srcLen = static_cast<std::int32_t>(std::min<std::size_t>(stream.size(), 70000));

  std::vector<std::uint8_t> dest(static_cast<std::size_t>(destCap));
  std::vector<std::uint8_t> work(static_cast<std::size_t>(workSize));
  const std::int32_t result =
      parlino::codec::ExpandBlock(dest.data(), destCap, stream.data(), srcLen, work.data(), workSize);
  if (result > destCap || result < -4) std::abort();
  const parlino::codec::reference::Expanded expected =
      parlino::codec::reference::Expand(stream, srcLen, destCap, workSize);
  if (result != expected.result || !std::equal(expected.text.begin(), expected.text.end(), dest.begin()) ||
      !std::equal(expected.modelImage.begin(), expected.modelImage.end(), work.begin())) {
    std::abort();
  }
  if (result <= 1) return 0;

  // A smaller capacity must give a leading part of the same text.
  const std::int32_t shorter = result / 2;
  std::vector<std::uint8_t> prefix(static_cast<std::size_t>(shorter));
  const std::int32_t again =
      parlino::codec::ExpandBlock(prefix.data(), shorter, stream.data(), srcLen, work.data(), workSize);
  if (again != shorter || std::memcmp(prefix.data(), dest.data(), static_cast<std::size_t>(shorter)) != 0) std::abort();
  return 0;
}
