// An adaptive model over 257 symbols (the byte values and 256, the end symbol) that codes a
// symbol by halving a frequency-sorted symbol list until one position is left.
//
// Its state is the 1544-byte image in the work area: freq, symAt and posOf (257 16-bit
// cells each, freq non-increasing over positions) and the 16-bit total. Beside the image
// the model keeps, on the stack, a Fenwick tree of the frequencies by position, so that
// the prefix sums of the splitting cost O(log n) instead of a walk over the list.
//
// Totals stay below 65536 as long as a model is updated fewer than 65279 times; the
// callers guarantee that by limiting the bytes coded to 65000.
#pragma once

#include <cstdint>

namespace parlino::codec {

class FrequencyModel {
 public:
  static constexpr int kSymbols = 257;
  static constexpr int kEndSymbol = 256;
  static constexpr std::int32_t kImageSize = 3 * kSymbols * 2 + 2;

  // Binds the model to its image and puts it in the initial state: every frequency 1,
  // symbols in identity order, total 257.
  explicit FrequencyModel(std::uint8_t* image);

  FrequencyModel(const FrequencyModel&) = delete;
  FrequencyModel& operator=(const FrequencyModel&) = delete;

  // Counts one more occurrence of the symbol at `position` and moves it to the front of
  // its run of equal frequencies.
  void Update(int position);

  template <class Writer>
  void Encode(int symbol, Writer& out) {
    const int target = PositionOf(symbol);
    Split split(Total());
    for (;;) {
      const int cut = split.Cut(*this);
      const bool upper = target >= cut;
      out.Bit(upper ? 1u : 0u);
      if (split.Take(*this, upper, cut)) break;
    }
    Update(target);
  }

  template <class Reader>
  int Decode(Reader& in) {
    Split split(Total());
    for (;;) {
      const int cut = split.Cut(*this);
      if (split.Take(*this, in.Bit() != 0, cut)) break;
    }
    const int symbol = SymbolAt(split.start);
    Update(split.start);
    return symbol;
  }

  std::uint16_t Frequency(int position) const;
  int SymbolAt(int position) const;
  int PositionOf(int symbol) const;
  std::uint16_t Total() const;

 private:
  static constexpr int kTreeTop = 256;  // highest power of two not above kSymbols

  // The range [start, ...) of positions still possible and the sum of its frequencies.
  struct Split {
    explicit Split(std::uint32_t total) : rangeSum(total) {}

    int start = 0;
    std::uint32_t startSum = 0;  // sum of the frequencies before start
    std::uint32_t rangeSum;
    std::uint32_t cutSum = 0;    // frequencies from start up to the last cut

    // The position after the shortest run from start whose sum reaches half the range.
    int Cut(const FrequencyModel& model);
    // Narrows to the upper or lower part; true when one position is left.
    bool Take(const FrequencyModel& model, bool upper, int cut);
  };

  // Smallest k with freq[0] + ... + freq[k - 1] >= target (target >= 1), and that sum.
  int PrefixReaching(std::uint32_t target, std::uint32_t& sum) const;
  void SetFrequency(int position, std::uint16_t value);
  void SetSymbol(int position, int symbol);

  std::uint8_t* freq_;
  std::uint8_t* symAt_;
  std::uint8_t* posOf_;
  std::uint8_t* total_;
  std::uint16_t tree_[kSymbols + 1];  // Fenwick tree, 1-based over positions
};

}  // namespace parlino::codec
