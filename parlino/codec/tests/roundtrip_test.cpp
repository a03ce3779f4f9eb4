// Compress then expand, all types, real entry text and random data, 0 to 65000 bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "parlino/codec/codec.h"
#include "support/sample_text.h"

namespace parlino::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kWork = kWorkAreaSize;

// Compresses with the given capacity and expands the destination buffer, at most the 65000
// bytes the expander accepts (it stops at the end token). Returns the compress result;
// `expanded` gets the text, `expandResult` what ExpandBlock returned.
std::int32_t RoundTrip(int type, const Bytes& src, std::int32_t destCap, Bytes& expanded, std::int32_t& expandResult) {
  Bytes stream(static_cast<std::size_t>(destCap) + kCompressOverrun, 0);
  Bytes work(kWork);
  const std::int32_t result = CompressBlock(type, stream.data(), destCap, src.data(),
                                            static_cast<std::int32_t>(src.size()), work.data(), kWork);
  expanded.assign(65000, 0);
  const std::int32_t streamLen = std::min<std::int32_t>(static_cast<std::int32_t>(stream.size()), 65000);
  expandResult = ExpandBlock(expanded.data(), 65000, stream.data(), streamLen, work.data(), kWork);
  expanded.resize(expandResult > 0 ? static_cast<std::size_t>(expandResult) : 0);
  return result;
}

std::int32_t RoundTrip(int type, const Bytes& src, std::int32_t destCap, Bytes& expanded) {
  std::int32_t expandResult;
  const std::int32_t result = RoundTrip(type, src, destCap, expanded, expandResult);
  EXPECT_GE(expandResult, 0);
  return result;
}

bool IsPrefix(const Bytes& prefix, const Bytes& of) {
  return prefix.size() <= of.size() && std::equal(prefix.begin(), prefix.end(), of.begin());
}

struct Input {
  std::string name;
  Bytes bytes;
};

std::vector<Input> Inputs() {
  std::mt19937 rng(99);
  std::vector<Input> inputs;
  for (std::size_t size : {0, 1, 2, 3, 9, 257, 258, 4000, 31000, 40001, 65000}) {
    inputs.push_back({"text" + std::to_string(size), testing::EntryText(size)});
  }
  for (std::size_t size : {1, 2, 100, 31000, 65000}) {
    inputs.push_back({"random" + std::to_string(size), testing::RandomBytes(size, 256, rng)});
    inputs.push_back({"nibbles" + std::to_string(size), testing::RandomBytes(size, 16, rng)});
  }
  inputs.push_back({"zeros65000", Bytes(65000, 0)});
  return inputs;
}

TEST(RoundTrip, EveryTypeRestoresTheSourceOrReportsNoGain) {
  for (const Input& input : Inputs()) {
    for (int type = 1; type <= 3; ++type) {
      SCOPED_TRACE(input.name + " type " + std::to_string(type));
      Bytes expanded;
      std::int32_t expandResult;
      const std::int32_t result = RoundTrip(type, input.bytes, 65000, expanded, expandResult);
      const auto srcLen = static_cast<std::int32_t>(input.bytes.size());
      ASSERT_GE(result, 0);
      ASSERT_LE(result, srcLen);
      if (result < srcLen) {
        EXPECT_EQ(expandResult, srcLen);
        EXPECT_EQ(expanded, input.bytes);
      } else {
        // Did not shrink: what was written is a stream of a leading part, unless closing it
        // at the 65000-byte capacity carried it past what the expander accepts.
        EXPECT_TRUE(expandResult >= 0 || srcLen == 65000) << expandResult;
        EXPECT_TRUE(IsPrefix(expanded, input.bytes));
      }
    }
  }
}

TEST(RoundTrip, RealTextShrinksInEveryType) {
  const Bytes text = testing::EntryText(31000);
  for (int type = 1; type <= 3; ++type) {
    Bytes expanded;
    EXPECT_LT(RoundTrip(type, text, 31000, expanded), 31000 * 7 / 10) << "type " << type;
  }
}

TEST(RoundTrip, AStreamClosedAtTheCapacityCoversALeadingPart) {
  std::mt19937 rng(3);
  const Bytes text = testing::EntryText(20000);
  const Bytes random = testing::RandomBytes(20000, 256, rng);
  for (int type = 1; type <= 3; ++type) {
    for (std::int32_t destCap : {0, 1, 5, 100, 4096, 9999}) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " destCap " << destCap);
      for (const Bytes* src : {&text, &random}) {
        Bytes expanded;
        RoundTrip(type, *src, destCap, expanded);
        EXPECT_TRUE(IsPrefix(expanded, *src));
        if (destCap > 0) {
          EXPECT_GT(expanded.size(), 0u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace parlino::codec
