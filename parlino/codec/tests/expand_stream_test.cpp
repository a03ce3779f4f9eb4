// Streams the compressor never writes but a damaged or foreign file may hold: mode 2,
// overlapping matches, length 258, bad distances, tokens running past the input's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parlino/codec/codec.h"
#include "support/reference_codec.h"

namespace parlino::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;
using reference::Token;

Token Lit(char c) { return Token{0, 0, static_cast<std::uint8_t>(c)}; }
Token Copy(int length, int distance) { return Token{length, distance, 0}; }

struct Case {
  std::string name;
  std::vector<int> modes;
  std::vector<Token> tokens;
  std::int32_t destCap;
  std::int32_t expected;
  std::string text;  // the bytes written, when expected >= 0
};

TEST(ExpandStream, DecodesOrRejectsEveryModesTokens) {
  const std::string run258 = "x" + std::string(258, 'x');
  const std::vector<int> all = {0, 1, 2, 3};
  const Case cases[] = {
      {"overlapping match repeats its start", all, {Lit('a'), Lit('b'), Copy(7, 2)}, 100, 9, "ababababa"},
      {"overlapping match cut at the capacity", all, {Lit('a'), Lit('b'), Copy(7, 2)}, 6, 6, "ababab"},
      {"literal at the capacity ends expansion", all, {Lit('a'), Lit('b'), Lit('c')}, 2, 2, "ab"},
      {"end token at the capacity", all, {Lit('a'), Lit('b')}, 2, 2, "ab"},
      {"far match through the high byte",
       all,
       {Lit('q'), Copy(257, 1), Copy(257, 1), Copy(3, 300)},
       1000,
       518,
       std::string(518, 'q')},
      {"length symbol 256 gives 258 bytes", {1, 2, 3}, {Lit('x'), Copy(258, 1)}, 1000, 259, run258},
      {"distance before the output's start", all, {Lit('a'), Copy(2, 2)}, 100, -1, ""},
      {"distance 0", all, {Lit('a'), Copy(2, 0)}, 100, -1, ""},
      {"match at the very start", all, {Copy(3, 1)}, 100, -1, ""},
  };
  Bytes work(5120);
  for (const Case& c : cases) {
    for (int mode : c.modes) {
      SCOPED_TRACE(c.name + ", mode " + std::to_string(mode));
      const Bytes stream = reference::EncodeTokens(mode, c.tokens);
      Bytes dest(static_cast<std::size_t>(c.destCap) + 1, 0xEE);
      const std::int32_t got =
          ExpandBlock(dest.data(), c.destCap, stream.data(), static_cast<std::int32_t>(stream.size()), work.data(),
                      static_cast<std::int32_t>(work.size()));
      ASSERT_EQ(got, c.expected);
      EXPECT_EQ(dest.back(), 0xEE) << "wrote past destCap";
      if (got >= 0) {
        EXPECT_EQ(std::string(dest.begin(), dest.begin() + got), c.text);
      }
    }
  }
}

TEST(ExpandStream, ATokenRunningPastTheInputReadsZeroBits) {
  // Mode 0, literal 'a', end token: the end token starts in byte 1 and its zero byte lies
  // beyond a 2-byte input, where missing bits read as 0.
  const Bytes stream = reference::EncodeTokens(0, {Lit('a')});
  ASSERT_EQ(stream.size(), 3u);
  Bytes dest(10);
  Bytes work(5120);
  EXPECT_EQ(ExpandBlock(dest.data(), 10, stream.data(), 2, work.data(), 5120), 1);
  EXPECT_EQ(dest[0], 'a');
  // A 1-byte input: the literal reads zeros past the end, the next token finds the end.
  EXPECT_EQ(ExpandBlock(dest.data(), 10, stream.data(), 1, work.data(), 5120), -1);
}

TEST(ExpandStream, EveryTruncationOfAStreamIsDamagedOrALeadingPart) {
  const std::string text = "Haus /haʊs/ <n>\n house, home\n Hausaufgabe homework\n";
  std::vector<Token> tokens;
  for (char c : text) tokens.push_back(Lit(c));
  tokens.push_back(Copy(20, 17));
  for (int mode = 0; mode <= 3; ++mode) {
    const Bytes stream = reference::EncodeTokens(mode, tokens);
    Bytes work(5120);
    for (std::int32_t cut = 0; cut < static_cast<std::int32_t>(stream.size()); ++cut) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " cut " << cut);
      const Bytes truncated(stream.begin(), stream.begin() + cut);  // exact size for ASan
      Bytes dest(200);
      const std::int32_t got = ExpandBlock(dest.data(), 200, truncated.data(), cut, work.data(), 5120);
      EXPECT_TRUE(got == -1 || got == static_cast<std::int32_t>(text.size()) + 20) << got;
    }
  }
}

}  // namespace
}  // namespace parlino::codec
