// The indexed model against the plain one: same bits, same tables, after any history.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "parlino/codec/frequency_model.h"
#include "support/reference_codec.h"

namespace parlino::codec {
namespace {

using reference::BitSink;
using reference::PlainModel;

// Feeds the decoder single bits, least significant first, the order in which BitSink packs them.
class BitSource {
 public:
  explicit BitSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  unsigned Bit() {
    // at() throws when the decoder reads beyond the last byte, so an overrun fails the test
    // instead of reading stray memory.
    const unsigned bit = (bytes_.at(next_ / 8) >> (next_ % 8)) & 1;
    ++next_;
    return bit;
  }
  // Counts bits, not bytes, so reading even one padding bit shows up against BitCount().
  std::size_t Consumed() const { return next_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Frequencies and symbols are compared by position, PositionOf by symbol; checking both directions
// shows a swap that updated only one of the two maps.
void ExpectSameTables(const FrequencyModel& model, const PlainModel& plain) {
  ASSERT_EQ(model.Total(), plain.total);
  for (int i = 0; i < FrequencyModel::kSymbols; ++i) {
    ASSERT_EQ(model.Frequency(i), plain.freq[i]) << "position " << i;
    ASSERT_EQ(model.SymbolAt(i), plain.symAt[i]) << "position " << i;
    ASSERT_EQ(model.PositionOf(i), plain.posOf[i]) << "symbol " << i;
  }
}

TEST(FrequencyModel, StartsUniformWithIdentityOrder) {
  // The filler differs from any starting table, so an entry the constructor left unwritten would
  // show.
  std::vector<std::uint8_t> image(FrequencyModel::kImageSize, 0xAB);
  FrequencyModel model(image.data());
  ExpectSameTables(model, PlainModel());
}

// Symbol streams of different skew: uniform over all 257, text-like over a few, one
// symbol dominating, and a long history that drives the total close to its limit.
struct History {
  const char* name;
  int alphabet;
  double skew;  // geometric parameter; 0 for uniform
  int symbols;
};

class FrequencyModelHistory : public ::testing::TestWithParam<History> {};

TEST_P(FrequencyModelHistory, CodesLikeThePlainModelAndDecodesBack) {
  const History& h = GetParam();
  std::mt19937 rng(1234);
  std::vector<int> symbols(h.symbols);
  for (int& s : symbols) {
    // A skew of 0 needs its own branch because geometric_distribution requires a parameter above
    // 0.
    if (h.skew == 0) {
      s = std::uniform_int_distribution<int>(0, h.alphabet - 1)(rng);
    } else {
      // Draws beyond the alphabet fall on its last symbol, which keeps them within 0 to alphabet -
      // 1.
      s = std::min(std::geometric_distribution<int>(h.skew)(rng), h.alphabet - 1);
    }
  }

  std::vector<std::uint8_t> image(FrequencyModel::kImageSize);
  FrequencyModel model(image.data());
  PlainModel plain;
  BitSink fast;
  BitSink slow;
  for (int s : symbols) {
    model.Encode(s, fast);
    plain.Encode(s, slow);
    // Comparing the count after each symbol stops at the first code of a different length; the
    // bits themselves are compared once at the end.
    ASSERT_EQ(fast.BitCount(), slow.BitCount());
  }
  ASSERT_EQ(fast.Bytes(), slow.Bytes());
  ExpectSameTables(model, plain);

  std::vector<std::uint8_t> decodeImage(FrequencyModel::kImageSize);
  FrequencyModel decoder(decodeImage.data());
  BitSource in(fast.Bytes());
  // Decode has to update the model just as Encode did, or a later symbol would be read with other
  // tables.
  for (int s : symbols) ASSERT_EQ(decoder.Decode(in), s);
  EXPECT_EQ(in.Consumed(), fast.BitCount());
  // The model keeps its state in the image, so equal images mean that both sides ended with the
  // same tables.
  EXPECT_EQ(decodeImage, image);
}

// The total starts at 257 and grows by 1 per symbol: 65000 symbols bring it to 65257, still below
// the 16-bit limit of 65535.
INSTANTIATE_TEST_SUITE_P(Histories, FrequencyModelHistory,
                         ::testing::Values(History{"uniform", 257, 0, 4000}, History{"text", 60, 0.12, 20000},
                                           History{"dominant", 257, 0.9, 5000},
                                           History{"near_limit", 257, 0.05, 65000}),
                         [](const ::testing::TestParamInfo<History>& history) { return history.param.name; });

TEST(FrequencyModel, UpdateByPositionMatchesThePlainModel) {
  std::mt19937 rng(77);
  std::vector<std::uint8_t> image(FrequencyModel::kImageSize);
  FrequencyModel model(image.data());
  PlainModel plain;
  for (int i = 0; i < 3000; ++i) {
    // Mostly low positions, as biasing and frequent symbols do.
    const int p =
        i % 3 == 0 ? std::uniform_int_distribution<int>(0, 256)(rng) : std::uniform_int_distribution<int>(0, 5)(rng);
    // Update takes a position, not a symbol. Both models get the same p, so a different choice
    // among equal frequencies would put different symbols there and show in the tables.
    model.Update(p);
    plain.Update(p);
  }
  ExpectSameTables(model, plain);
}

}  // namespace
}  // namespace parlino::codec
