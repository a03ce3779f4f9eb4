// The codec's published vectors, parameter checks and truncation, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parlino/codec/codec.h"
#include "support/reference_codec.h"

namespace parlino::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kWork = kWorkAreaSize;
const std::string kRepeated = "abcabcabcabcabc";

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Runs CompressBlock on buffers of its own and cuts stream to the bytes reported, or to none when
// the result is zero or an error code. The destination gets kCompressOverrun bytes beyond destCap,
// while the codec is told only destCap. The work area has a fixed real size; workSize is just the
// number passed on.
std::int32_t Compress(int type, const Bytes& src, Bytes& stream, std::int32_t destCap = 65000,
                      std::int32_t workSize = kWork) {
  std::vector<std::uint8_t> work(kWork + 1);
  stream.assign(static_cast<std::size_t>(destCap) + kCompressOverrun, 0);
  const std::int32_t result = CompressBlock(type, stream.data(), destCap, src.data(),
                                            static_cast<std::int32_t>(src.size()), work.data(), workSize);
  stream.resize(result > 0 ? static_cast<std::size_t>(result) : 0);
  return result;
}

// The counterpart of Compress. A negative srcLen stands for the whole stream, so a negative length
// cannot be tested through this helper; ExpandRejectsParametersInOrder calls ExpandBlock directly
// for that.
std::int32_t Expand(const Bytes& stream, Bytes& text, std::int32_t destCap = 65000, std::int32_t workSize = kWork,
                    std::int32_t srcLen = -1) {
  std::vector<std::uint8_t> work(kWork);
  text.assign(static_cast<std::size_t>(destCap), 0);
  const std::int32_t result =
      ExpandBlock(text.data(), destCap, stream.data(), srcLen < 0 ? static_cast<std::int32_t>(stream.size()) : srcLen,
                  work.data(), workSize);
  text.resize(result > 0 ? static_cast<std::size_t>(result) : 0);
  return result;
}

struct Vector {
  int type;
  Bytes stream;
};

// Checks both directions against fixed bytes, so an encoder and a decoder that changed together
// would still fail. Expand is given no type: the stream has to carry its own mode. The low three
// bits of the first bytes 0x10, 0x11 and 0x63 are 0, 1 and 3, the modes used for types 1 to 3 in
// the run test below.
TEST(CodecVectors, RepeatedTextCompressesToKnownStreamsAndBack) {
  const Vector vectors[] = {
      {1, {0x10, 0x46, 0xcc, 0x58, 0x19, 0x88, 0x06, 0x65, 0x60, 0x00}},
      {2, {0x11, 0x46, 0xcc, 0x58, 0x19, 0x88, 0x06, 0x65, 0xe0, 0xff}},
      {3, {0x63, 0xc8, 0x98, 0x69, 0x80, 0x03, 0x81, 0x30, 0x08, 0x60, 0xe0, 0x7f}},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.type);
    Bytes stream;
    EXPECT_EQ(Compress(v.type, ToBytes(kRepeated), stream), static_cast<std::int32_t>(v.stream.size()));
    EXPECT_EQ(stream, v.stream);
    Bytes text;
    EXPECT_EQ(Expand(v.stream, text), 15);
    EXPECT_EQ(text, ToBytes(kRepeated));
  }
}

// A result equal to the source length means that nothing was gained, so only the return value is
// checked here and not the stream.
TEST(CodecVectors, SourcesThatDoNotShrinkReportTheirLength) {
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    Bytes stream;
    EXPECT_EQ(Compress(type, ToBytes("abc"), stream), 3);
    EXPECT_EQ(Compress(type, Bytes{}, stream), 0);
  }
}

// Several cases break more than one rule at once, and the code returned shows which check comes
// first: type (-2), then work size (-4), then lengths (-3). The last two cases sit on accepted
// limits, a work size of 16384 and a capacity of 65000, and return the real stream lengths 10 and
// 12.
TEST(CodecVectors, CompressRejectsParametersInOrder) {
  struct Case {
    int type;
    std::int32_t destCap, srcLen, workSize, expected;
  };
  const Case cases[] = {
      {0, 100, 15, kWork, -2},    {4, 100, 15, kWork, -2},   {4, 100, 65001, 100, -2},      // type is checked first
      {1, 100, 15, 16383, -4},    {1, 100, 15, 65501, -4},   {3, 65001, 65001, 16383, -4},  // work size before lengths
      {2, 100, 65001, kWork, -3}, {2, 65001, 15, kWork, -3}, {2, -1, 15, kWork, -3},
      {2, 100, -1, kWork, -3},    {1, 100, 15, 16384, 10},   {3, 65000, 15, kWork, 12},
  };
  const Bytes src = ToBytes(kRepeated);
  std::vector<std::uint8_t> dest(65000 + kCompressOverrun);
  std::vector<std::uint8_t> work(kWork + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.destCap << " " << c.srcLen << " " << c.workSize);
    // Rejected source lengths are never read, so the 15-byte buffer stands in for them.
    EXPECT_EQ(CompressBlock(c.type, dest.data(), c.destCap, src.data(), c.srcLen, work.data(), c.workSize), c.expected);
  }
}

// The order is the same as for compression, with the stream's mode in place of the type. The
// smallest accepted work size is lower here: 5120 passes and 5119 gives -4.
TEST(CodecVectors, ExpandRejectsParametersInOrder) {
  const Bytes type3 = {0x63, 0xc8, 0x98, 0x69, 0x80, 0x03, 0x81, 0x30, 0x08, 0x60, 0xe0, 0x7f};
  Bytes badMode = type3;
  // Sets the low three bits of the first byte, turning 0x63 into 0x67, which is mode 7 and must be
  // refused.
  badMode[0] |= 0x07;
  struct Case {
    const Bytes* stream;
    std::int32_t destCap, srcLen, workSize, expected;
  };
  const Case cases[] = {
      {&badMode, 100, 12, 5119, -2},   // mode before work size
      {&type3, 100, 65001, 5119, -4},  // work size before source length
      {&type3, 100, 65001, 5120, -3}, {&type3, 65001, 12, 5120, -3},
      {&type3, -1, 12, 5120, -3},     {&type3, 100, -5, 5120, -3},
      {&type3, 100, 12, 5120, 15},    {&type3, 100, 5, kWork, -1},  // truncated before the end token
      {&type3, 100, 0, kWork, -1},
  };
  Bytes dest(65000);
  std::vector<std::uint8_t> work(kWork);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.destCap << " " << c.srcLen << " " << c.workSize);
    EXPECT_EQ(ExpandBlock(dest.data(), c.destCap, c.stream->data(), c.srcLen, work.data(), c.workSize), c.expected);
  }
}

TEST(CodecVectors, ARunOfEqualBytesStartsWithTwoLiterals) {
  // The second byte cannot be a match (it would reach into itself); the third and fourth
  // form a match of length 2 at distance 2, then the run doubles.
  using reference::Token;
  // The tokens cover 1 + 1 + 2 + 4 + 2 = 10 bytes; the last match is short because only two bytes
  // of the run remain.
  const std::vector<Token> tokens = {{0, 0, 'a'}, {0, 0, 'a'}, {2, 2, 0}, {4, 4, 0}, {2, 2, 0}};
  const int modes[] = {0, 1, 3};
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    const Bytes expected = reference::EncodeTokens(modes[type - 1], tokens);
    const Bytes src = ToBytes("aaaaaaaaaa");
    std::vector<std::uint8_t> work(kWork);
    Bytes dest(65000 + kCompressOverrun);
    // CompressBlock is called directly because the Compress helper would cut the stream to the
    // result. That result is capped at the source length of 10, while the comparison below needs
    // every encoded byte, even when there are more than 10.
    EXPECT_EQ(CompressBlock(type, dest.data(), 65000, src.data(), 10, work.data(), kWork),
              std::min<std::int32_t>(10, static_cast<std::int32_t>(expected.size())));
    EXPECT_EQ(Bytes(dest.begin(), dest.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
  }
}

// A full destination is a normal end, not an error: the result is the number of bytes that fitted.
// Capacity 7 cuts the 15-byte text in the middle of its third "abc".
TEST(CodecVectors, ExpansionStopsAtTheCapacity) {
  const Bytes type3 = {0x63, 0xc8, 0x98, 0x69, 0x80, 0x03, 0x81, 0x30, 0x08, 0x60, 0xe0, 0x7f};
  Bytes text;
  EXPECT_EQ(Expand(type3, text, 7), 7);
  EXPECT_EQ(text, ToBytes("abcabca"));
  EXPECT_EQ(Expand(type3, text, 0), 0);
  EXPECT_EQ(Expand(type3, text, 2), 2);
  EXPECT_EQ(text, ToBytes("ab"));
}

}  // namespace
}  // namespace parlino::codec
