// An adaptive model over 257 symbols (the byte values and 256, the end symbol) that codes a
// symbol by halving a frequency-sorted symbol list until one position is left.
//
// Its state is the 1544-byte image in the work area: freq, symAt and posOf (257 16-bit
// cells each, freq non-increasing over positions) and the 16-bit total. Beside the image
// the model keeps the running sums of freq by position, so that finding where a range's
// first half ends is a galloping search from the range's start (a frequent symbol's cut
// lies within a few positions) instead of a walk that adds frequencies one by one.
//
// Totals stay below 65536 as long as a model is updated fewer than 65279 times; the
// callers guarantee that by limiting the bytes coded to 65000.
#pragma once

#include <cstdint>

#include "platform/kernel/byte_order.h"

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
  void Update(int position) {
    const std::uint16_t raised = static_cast<std::uint16_t>(Frequency(position) + 1);
    int first = position;
    if (position > 0 && Frequency(position - 1) < raised) {
      first = RunStart(position, raised);
      const int moved = SymbolAt(first);
      SetSymbol(first, SymbolAt(position));
      SetSymbol(position, moved);
    }
    // The entries from the run's start to position all held raised - 1, so swapping two
    // of them and raising the first is raising one cell.
    SetFrequency(first, raised);
    platform::store_native16(total_, static_cast<std::uint16_t>(Total() + 1));
    for (int i = first + 1; i <= kSymbols; ++i) ++sums_[i];
  }

  template <class Writer>
  void Encode(int symbol, Writer& out) {
    const int target = PositionOf(symbol);
    Range range{0, kSymbols};
    for (;;) {
      const int cut = Cut(range);
      const bool upper = target >= cut;
      out.Bit(upper ? 1u : 0u);
      if (Narrow(range, upper, cut)) break;
    }
    Update(target);
  }

  template <class Reader>
  int Decode(Reader& in) {
    Range range{0, kSymbols};
    for (;;) {
      const int cut = Cut(range);
      if (Narrow(range, in.Bit() != 0, cut)) break;
    }
    const int symbol = SymbolAt(range.start);
    Update(range.start);
    return symbol;
  }

  std::uint16_t Frequency(int position) const { return platform::load_native16(freq_ + 2 * position); }
  int SymbolAt(int position) const { return platform::load_native16(symAt_ + 2 * position); }
  int PositionOf(int symbol) const { return platform::load_native16(posOf_ + 2 * symbol); }
  std::uint16_t Total() const { return platform::load_native16(total_); }

 private:
  // Positions start .. end - 1 are still possible.
  struct Range {
    int start;
    int end;
  };

  // The position after the shortest run from range.start whose frequencies reach half the
  // range's sum. At least one position is taken and at least one left over, since the
  // range holds two or more positions and its last frequency is its smallest.
  int Cut(const Range& range) const {
    const std::uint32_t base = sums_[range.start];
    const std::uint32_t target = base + (sums_[range.end] - base) / 2;
    int below = range.start;  // sums_[below] < target
    int above = range.start + 1;
    for (int step = 1; above < range.end && sums_[above] < target;) {
      below = above;
      step *= 2;
      above = range.start + step < range.end ? range.start + step : range.end;
    }
    while (above - below > 1) {
      const int mid = (below + above) / 2;
      if (sums_[mid] < target) {
        below = mid;
      } else {
        above = mid;
      }
    }
    return above;
  }

  // Keeps the upper part [cut, end) or the lower part [start, cut); true when the range
  // has shrunk to one position.
  bool Narrow(Range& range, bool upper, int cut) const {
    if (upper) {
      range.start = cut;
    } else {
      range.end = cut;
    }
    return Frequency(range.start) >= sums_[range.end] - sums_[range.start];
  }

  // The first position in 0 .. position whose frequency is below `raised`.
  int RunStart(int position, std::uint16_t raised) const {
    int low = 0;
    int high = position - 1;
    while (low < high) {
      const int mid = (low + high) / 2;
      if (Frequency(mid) < raised) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  }

  void SetFrequency(int position, std::uint16_t value) { platform::store_native16(freq_ + 2 * position, value); }
  void SetSymbol(int position, int symbol) {
    platform::store_native16(symAt_ + 2 * position, static_cast<std::uint16_t>(symbol));
    platform::store_native16(posOf_ + 2 * symbol, static_cast<std::uint16_t>(position));
  }

  std::uint8_t* freq_;
  std::uint8_t* symAt_;
  std::uint8_t* posOf_;
  std::uint8_t* total_;
  std::uint16_t sums_[kSymbols + 1];  // sums_[i]: freq[0] + ... + freq[i - 1]
};

}  // namespace parlino::codec
