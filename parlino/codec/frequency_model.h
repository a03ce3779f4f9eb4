// An adaptive model over 257 symbols (the byte values and 256, the end symbol) that codes a
// symbol by halving a frequency-sorted symbol list until one position is left.
//
// Its state is the 1544-byte image in the work area: freq, symAt and posOf (257 16-bit
// cells each, freq non-increasing over positions) and the 16-bit total. Beside the image
// the model keeps the running sums of freq in two levels, per block of 16 positions and
// within each block, and a copy of freq with its block starts. Where a range's first half
// ends is then the number of running sums below the half's target, and where a run of
// equal frequencies starts the number of frequencies at or above one value: each a count
// over one block of block values and one block of positions, free of data-dependent
// branches, which is what decoding bit by bit spends its time on. An update raises the
// sums of one block and of the blocks behind it, and moves the whole range's cut, which
// it keeps, by at most one position. A range whose frequencies are all equal is halved by
// arithmetic alone.
//
// Totals stay below 65536 as long as a model is updated fewer than 65279 times; the
// callers guarantee that by limiting the bytes coded to 65000.
#pragma once

#include <cstdint>

#include "parlino/codec/sorted_cells.h"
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
  // Binds the model to its image and gives both the state of `state`.
  FrequencyModel(std::uint8_t* image, const FrequencyModel& state);

  FrequencyModel(const FrequencyModel&) = delete;
  FrequencyModel& operator=(const FrequencyModel&) = delete;

  // Counts one more occurrence of the symbol at `position` and moves it to the front of
  // its run of equal frequencies.
  void Update(int position) {
    const std::uint16_t raised = static_cast<std::uint16_t>(freqs_[position] + 1);
    int first = position;
    if (position > 0 && freqs_[position - 1] < raised) {
      first = RunStart(raised);
      const int moved = SymbolAt(first);
      SetSymbol(first, SymbolAt(position));
      SetSymbol(position, moved);
    }
    // The entries from the run's start to position all held raised - 1, so swapping two
    // of them and raising the first is raising one cell.
    SetFrequency(first, raised);
    platform::store_native16(total_, static_cast<std::uint16_t>(Total() + 1));
    RaiseSumsAfter(first);
    MoveWholeRangeCut(first);
  }

  template <class Writer>
  void Encode(int symbol, Writer& out) {
    const int target = PositionOf(symbol);
    Walk([&](int cut) {
      const unsigned upper = target >= cut ? 1u : 0u;
      out.Bit(upper);
      return upper;
    });
    Update(target);
  }

  // Inlined into the expander's token loop: it runs for every symbol, and the call costs
  // measurably.
  template <class Reader>
  [[gnu::always_inline]] int Decode(Reader& in) {
    const int position = Walk([&](int) { return in.Bit(); });
    const int symbol = SymbolAt(position);
    Update(position);
    return symbol;
  }

  std::uint16_t Frequency(int position) const { return freqs_[position]; }
  int SymbolAt(int position) const { return platform::load_native16(symAt_ + 2 * position); }
  int PositionOf(int symbol) const { return platform::load_native16(posOf_ + 2 * symbol); }
  std::uint16_t Total() const { return platform::load_native16(total_); }

 private:
  static constexpr int kBlockWidth = 16;
  // Blocks of positions 0 .. 271; the running sums run from position 0 to kSymbols.
  static constexpr int kBlocks = (kSymbols + kBlockWidth) / kBlockWidth;
  static constexpr int kPaddedBlocks = 24;
  static constexpr int kPaddedPositions = kBlocks * kBlockWidth;

  // Positions start .. end - 1 are still possible; the sums are the running sums at start
  // and end.
  struct Range {
    int start;
    int end;
    std::uint32_t startSum;
    std::uint32_t endSum;
  };
  struct Cut {
    int position;
    std::uint32_t sum;
  };

  Range WholeRange() const { return Range{0, kSymbols, 0, Total()}; }

  // freq[0] + ... + freq[position - 1].
  std::uint32_t SumBefore(int position) const {
    return static_cast<std::uint32_t>(blockSums_[position / kBlockWidth] + localSums_[position]);
  }

  // The position after the shortest run from range.start whose frequencies reach half the
  // range's sum, i.e. the first position whose running sum reaches range.startSum plus
  // that half. Running sums grow with every position, so it is the number of positions
  // whose sum lies below: the blocks whose first sum lies below, and the positions below
  // within the last of them. At least one position is taken and at least one left over,
  // since the range holds two or more positions and its last frequency is its smallest.
  Cut CutOf(const Range& range) const {
    const auto target = static_cast<std::uint16_t>(range.startSum + (range.endSum - range.startSum) / 2);
    // The block sums are searched only when the range spans more than two blocks.
    const int firstBlock = range.start / kBlockWidth;
    const int lastBlock = (range.end - 1) / kBlockWidth;
    int block = firstBlock;
    if (lastBlock == firstBlock + 1) {
      block += blockSums_[lastBlock] < target ? 1 : 0;
    } else if (lastBlock > firstBlock) {
      block = sorted_cells::CountBelowAscending(blockSums_, kPaddedBlocks, target) - 1;
    }
    const int base = block * kBlockWidth;
    const auto localTarget = static_cast<std::uint16_t>(target - blockSums_[block]);
    const int position = base + sorted_cells::CountBelowAscending(localSums_ + base, kBlockWidth, localTarget);
    return Cut{position, SumBefore(position)};
  }

  // An update adds 1 to the total and to the running sums after position `raised`, so
  // the half of the total grows by at most 1 and the whole range's cut moves by at most
  // one position: the sum before it could reach the new half one position earlier, or
  // fall short of it by 1. The sums next to the cut follow from the frequencies, without
  // reading back the sums just raised.
  void MoveWholeRangeCut(int raised) {
    const auto target = static_cast<std::uint32_t>(Total() / 2);
    Cut cut = wholeRangeCut_;
    cut.sum += cut.position > raised ? 1u : 0u;
    const std::uint32_t sumBefore = cut.sum - freqs_[cut.position - 1];
    if (sumBefore >= target) {
      cut = Cut{cut.position - 1, sumBefore};
    } else if (cut.sum < target) {
      cut = Cut{cut.position + 1, cut.sum + freqs_[cut.position]};
    }
    wholeRangeCut_ = cut;
  }

  // Halves the whole range until one position is left and returns it; upper(cut) gives 1
  // to keep [cut, end), 0 to keep [start, cut). The range is left when one position
  // remains, which is when its first frequency is its whole sum.
  template <class ChooseUpper>
  int Walk(ChooseUpper upper) {
    Range range = WholeRange();
    Cut cut = wholeRangeCut_;
    for (;;) {
      if (freqs_[range.start] == freqs_[range.end - 1]) return WalkEqual(range.start, range.end - range.start, upper);
      // Selected by masks, not branches: the bit is as likely 0 as 1.
      const std::uint32_t keepUpper = 0u - (upper(cut.position) & 1u);
      range.start ^= static_cast<int>(static_cast<std::uint32_t>(range.start ^ cut.position) & keepUpper);
      range.startSum ^= (range.startSum ^ cut.sum) & keepUpper;
      range.end ^= static_cast<int>(static_cast<std::uint32_t>(range.end ^ cut.position) & ~keepUpper);
      range.endSum ^= (range.endSum ^ cut.sum) & ~keepUpper;
      if (freqs_[range.start] >= range.endSum - range.startSum) return range.start;
      cut = CutOf(range);
    }
  }

  // The same halving over `count` >= 2 positions of one frequency f from `start`: a half
  // of the sum count * f is reached after count / 2 positions when count is even, and
  // when it is odd after (count - 1) / 2 for f = 1 (the half rounds down to a whole
  // position) and (count + 1) / 2 otherwise.
  template <class ChooseUpper>
  int WalkEqual(int start, int count, ChooseUpper upper) const {
    const int oddExtra = freqs_[start] == 1 ? 0 : 1;
    while (count > 1) {
      const int lower = (count + ((count & 1) & oddExtra)) / 2;
      const int keepUpper = -static_cast<int>(upper(start + lower) & 1u);
      start += lower & keepUpper;
      count = lower ^ ((lower ^ (count - lower)) & keepUpper);
    }
    return start;
  }

  // The first position whose frequency is below `raised`: frequencies never grow over
  // positions, so it is the number of frequencies at or above it.
  int RunStart(std::uint16_t raised) const {
    const int blocksAbove = sorted_cells::CountAtLeastDescending(blockFreqs_, kPaddedBlocks, raised);
    const int base = blocksAbove == 0 ? 0 : (blocksAbove - 1) * kBlockWidth;
    return base + sorted_cells::CountAtLeastDescending(freqs_ + base, kBlockWidth, raised);
  }

  // Adds 1 to the running sums of every position after `position` up to kSymbols.
  void RaiseSumsAfter(int position) {
    const int block = position / kBlockWidth;
    const int base = block * kBlockWidth;
    sorted_cells::RaiseBetween(localSums_ + base, kBlockWidth, position - base, kSymbols - base);
    sorted_cells::RaiseBetween(blockSums_, kPaddedBlocks, block, kBlocks - 1);
  }

  void SetFrequency(int position, std::uint16_t value) {
    platform::store_native16(freq_ + 2 * position, value);
    freqs_[position] = value;
    if (position % kBlockWidth == 0) blockFreqs_[position / kBlockWidth] = value;
  }
  void SetSymbol(int position, int symbol) {
    platform::store_native16(symAt_ + 2 * position, static_cast<std::uint16_t>(symbol));
    platform::store_native16(posOf_ + 2 * symbol, static_cast<std::uint16_t>(position));
  }

  std::uint8_t* freq_;
  std::uint8_t* symAt_;
  std::uint8_t* posOf_;
  std::uint8_t* total_;
  Cut wholeRangeCut_;  // where the first half of the whole range ends
  // Running sums: blockSums_[b] is freq[0] + ... + freq[16 b - 1], localSums_[i] the sum
  // from i's block start to i - 1. Cells past the blocks and past position kSymbols hold
  // 0xFFFF, above every target.
  alignas(16) std::uint16_t blockSums_[kPaddedBlocks];
  alignas(16) std::uint16_t localSums_[kPaddedPositions];
  // freq, and freq at each block's start; 0 past the last position.
  alignas(16) std::uint16_t freqs_[kPaddedPositions];
  alignas(16) std::uint16_t blockFreqs_[kPaddedBlocks];
};

}  // namespace parlino::codec
