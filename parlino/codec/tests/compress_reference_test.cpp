// CompressBlock against the plain compressor: the same stream for every type, work size and
// capacity, on inputs that stress the match finder (text, small alphabets, long runs).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "parlino/codec/codec.h"
#include "support/reference_codec.h"
#include "support/sample_text.h"

namespace parlino::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ASSERT leaves only this helper, so after a mismatch the calling loops still go on to the next
// case.
void ExpectSameAsReference(int type, const Bytes& src, std::int32_t destCap, std::int32_t workSize) {
  SCOPED_TRACE(::testing::Message() << "type " << type << " size " << src.size() << " destCap " << destCap << " work "
                                    << workSize);
  const reference::Compressed expected = reference::Compress(type, src, destCap, workSize);
  // The reference tests the capacity only between tokens, so its last token and the end token can
  // land past destCap; the extra bytes give them room.
  Bytes dest(static_cast<std::size_t>(destCap) + kCompressOverrun, 0);
  Bytes work(static_cast<std::size_t>(workSize));
  const std::int32_t result = CompressBlock(type, dest.data(), destCap, src.data(),
                                            static_cast<std::int32_t>(src.size()), work.data(), workSize);
  ASSERT_EQ(result, expected.result);
  // The result is capped at the source size and may be smaller than the stream, so the bytes are
  // compared over the reference's stream size, which has to fit dest before the range is formed.
  ASSERT_LE(expected.stream.size(), dest.size());
  EXPECT_EQ(Bytes(dest.begin(), dest.begin() + static_cast<std::ptrdiff_t>(expected.stream.size())), expected.stream);
}

TEST(CompressReference, MatchesOnVariedInputsTypesAndWorkSizes) {
  std::mt19937 rng(2024);
  const std::vector<Bytes> inputs = {
      testing::EntryText(6000),
      testing::RandomBytes(3000, 3, rng),    // many equal-length candidates
      testing::RandomBytes(2000, 256, rng),  // hardly any matches
      Bytes(1500, 'x'),                      // runs reach the 257-byte limit
      [] {
        Bytes b = testing::EntryText(700);
        const Bytes copy = b;
        // The second copy starts at 700 + 600 = 1300, so its text can match 1300 bytes back,
        // across the run of spaces.
        b.insert(b.end(), 600, ' ');
        b.insert(b.end(), copy.begin(), copy.end());
        return b;
      }(),
  };
  // The work size sets how many earlier positions a hash bucket keeps: 20001 gives the reference
  // 5, 24 and 21 for types 1, 2 and 3.
  const std::int32_t workSizes[] = {kMinCompressWorkSize, 20001, kWorkAreaSize};
  for (int type = 1; type <= 3; ++type) {
    for (const Bytes& src : inputs) {
      for (std::int32_t workSize : workSizes) ExpectSameAsReference(type, src, 65000, workSize);
    }
  }
}

TEST(CompressReference, ClosesEarlyAtTheCapacityLikeThePlainCompressor) {
  const Bytes text = testing::EntryText(5000);
  for (int type = 1; type <= 3; ++type) {
    // Capacity 0 codes no source byte: type 1 writes 3 mode bits and a 10-bit end token, 2 bytes
    // in all.
    for (std::int32_t destCap : {0, 1, 2, 37, 500, 1999}) {
      ExpectSameAsReference(type, text, destCap, kWorkAreaSize);
    }
  }
}

TEST(CompressReference, FarMatchesUseTheHighByte) {
  // Text that recurs only 40000 bytes later: distances above 255 in every mode.
  std::mt19937 rng(5);
  Bytes src = testing::RandomBytes(40000, 256, rng);
  const Bytes head = testing::EntryText(3000);
  std::copy(head.begin(), head.end(), src.begin());
  // The head recurs at distance 40000 = 156 * 256 + 64, which takes high byte 156.
  src.insert(src.end(), head.begin(), head.end());
  for (int type = 1; type <= 3; ++type) ExpectSameAsReference(type, src, kMaxBlockBytes, kWorkAreaSize);
}

}  // namespace
}  // namespace parlino::codec
