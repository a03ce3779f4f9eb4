// ExpandBlock against the plain bit-by-bit expander: the same result, the same bytes
// (also the part written before a damaged stream is noticed), nothing written past the
// capacity, and the same model tables left in the work area, on streams the compressor
// writes, cut short, with bits flipped, and on garbage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "parlino/codec/codec.h"
#include "support/reference_codec.h"
#include "support/sample_text.h"

namespace parlino::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xEE;

void ExpectLikeTheReference(const Bytes& stream, std::int32_t srcLen, std::int32_t destCap, std::int32_t workSize) {
  SCOPED_TRACE("srcLen " + std::to_string(srcLen) + ", destCap " + std::to_string(destCap) + ", workSize " +
               std::to_string(workSize));
  const reference::Expanded expected = reference::Expand(stream, srcLen, destCap, workSize);
  Bytes dest(static_cast<std::size_t>(destCap) + 16, kUntouched);
  Bytes work(static_cast<std::size_t>(workSize), 0xCD);
  const std::int32_t got = ExpandBlock(dest.data(), destCap, stream.data(), srcLen, work.data(), workSize);
  ASSERT_EQ(got, expected.result);
  ASSERT_LE(expected.text.size(), static_cast<std::size_t>(destCap));
  EXPECT_TRUE(std::equal(expected.text.begin(), expected.text.end(), dest.begin()));
  for (std::size_t i = static_cast<std::size_t>(destCap); i < dest.size(); ++i) {
    ASSERT_EQ(dest[i], kUntouched) << "wrote past destCap at " << i;
  }
  if (!expected.modelImage.empty()) {
    EXPECT_TRUE(std::equal(expected.modelImage.begin(), expected.modelImage.end(), work.begin()))
        << "model tables differ";
  }
}

Bytes Compressed(int type, const Bytes& text, std::int32_t destCap) {
  Bytes stream(static_cast<std::size_t>(destCap) + kCompressOverrun);
  Bytes work(kWorkAreaSize);
  const std::int32_t length = CompressBlock(type, stream.data(), destCap, text.data(),
                                            static_cast<std::int32_t>(text.size()), work.data(), kWorkAreaSize);
  if (length >= static_cast<std::int32_t>(text.size())) {
    // The source did not shrink: the buffer still holds the stream written.
    stream.resize(static_cast<std::size_t>(destCap) + kCompressOverrun);
  } else {
    stream.resize(static_cast<std::size_t>(length));
  }
  return stream;
}

struct Source {
  const char* name;
  Bytes text;
};

std::vector<Source> Sources() {
  std::mt19937 rng(2024);
  return {
      {"entry text", testing::EntryText(6000)},
      {"short entry", testing::EntryText(300)},
      {"few symbols", testing::RandomBytes(4000, 4, rng)},
      {"all bytes", testing::RandomBytes(3000, 256, rng)},
      {"runs", Bytes(2000, 'z')},
      {"empty", {}},
  };
}

// Whole streams at several capacities, cut short at every few bytes, and with single bits
// flipped.
TEST(ExpandReference, StreamsOfEveryTypeWholeCutAndFlipped) {
  std::mt19937 rng(99);
  for (const Source& source : Sources()) {
    for (int type = kTypeRaw; type <= kTypeModelled; ++type) {
      SCOPED_TRACE(std::string(source.name) + ", type " + std::to_string(type));
      const Bytes stream = Compressed(type, source.text, 31000);
      const auto length = static_cast<std::int32_t>(stream.size());
      const auto textLength = static_cast<std::int32_t>(source.text.size());
      for (const std::int32_t destCap : {kMaxBlockBytes, textLength, textLength / 2, 1, 0}) {
        ExpectLikeTheReference(stream, length, destCap, kWorkAreaSize);
      }
      ExpectLikeTheReference(stream, length, kMaxBlockBytes, kMinExpandWorkSize);
      ExpectLikeTheReference(stream, length, kMaxBlockBytes, kMinExpandWorkSize - 1);
      for (std::int32_t cut = 0; cut < length; cut += 1 + length / 23) {
        ExpectLikeTheReference(stream, cut, kMaxBlockBytes, kWorkAreaSize);
      }
      for (int flip = 0; flip < 12 && length > 0; ++flip) {
        Bytes damaged = stream;
        const std::size_t bit = rng() % (damaged.size() * 8);
        damaged[bit / 8] = static_cast<std::uint8_t>(damaged[bit / 8] ^ (1u << (bit % 8)));
        ExpectLikeTheReference(damaged, length, kMaxBlockBytes, kWorkAreaSize);
      }
    }
  }
}

// Random bytes behind each of the four modes, and streams whose models see unusual
// symbols: random tokens of every mode through the reference encoder.
TEST(ExpandReference, GarbageAndForeignStreams) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Bytes garbage = testing::RandomBytes(rng() % 1500, 256, rng);
    if (!garbage.empty()) garbage[0] = static_cast<std::uint8_t>((garbage[0] & ~7u) | static_cast<unsigned>(round % 4));
    ExpectLikeTheReference(garbage, static_cast<std::int32_t>(garbage.size()), static_cast<std::int32_t>(rng() % 5000),
                           kWorkAreaSize);
  }
  for (int round = 0; round < 40; ++round) {
    const int mode = round % 4;
    std::vector<reference::Token> tokens;
    int written = 0;
    for (int i = 0; i < 300; ++i) {
      reference::Token token;
      if (written == 0 || rng() % 3 == 0) {
        token.literal = static_cast<std::uint8_t>(rng() % 256);
        ++written;
      } else {
        token.length = 2 + static_cast<int>(rng() % 257);
        token.distance = 1 + static_cast<int>(rng() % static_cast<unsigned>(written));
        written += token.length;
      }
      tokens.push_back(token);
    }
    const Bytes stream = reference::EncodeTokens(mode, tokens);
    SCOPED_TRACE("mode " + std::to_string(mode));
    ExpectLikeTheReference(stream, static_cast<std::int32_t>(stream.size()), kMaxBlockBytes, kWorkAreaSize);
    ExpectLikeTheReference(stream, static_cast<std::int32_t>(stream.size()), written / 3, kWorkAreaSize);
  }
}

}  // namespace
}  // namespace parlino::codec
