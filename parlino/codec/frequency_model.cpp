/*
 * Gives a model its starting state, fresh or copied from another model, filling the image and the
 * arrays beside it together because coding reads both.
 */
#include "parlino/codec/frequency_model.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace parlino::codec {

FrequencyModel::FrequencyModel(std::uint8_t* image)
    : freq_(image), symAt_(image + 2 * kSymbols), posOf_(image + 4 * kSymbols), total_(image + 6 * kSymbols) {
  std::fill(std::begin(blockSums_), std::end(blockSums_), std::uint16_t{0xFFFF});
  std::fill(std::begin(localSums_), std::end(localSums_), std::uint16_t{0xFFFF});
  std::fill(std::begin(freqs_), std::end(freqs_), std::uint16_t{0});
  std::fill(std::begin(blockFreqs_), std::end(blockFreqs_), std::uint16_t{0});
  for (int i = 0; i < kSymbols; ++i) {
    SetFrequency(i, 1);
    SetSymbol(i, i);
  }
  platform::store_native16(total_, kSymbols);
  // With every frequency 1 a running sum is just a count of positions. kSymbols is included so
  // that the sum before 257 is 256 + 1.
  for (int i = 0; i <= kSymbols; ++i) localSums_[i] = static_cast<std::uint16_t>(i % kBlockWidth);
  for (int b = 0; b < kBlocks; ++b) blockSums_[b] = static_cast<std::uint16_t>(b * kBlockWidth);
  // Comes last, as CutOf reads the sums and the total: the target 257 / 2 = 128 puts the cut at
  // position 128.
  wholeRangeCut_ = CutOf(WholeRange());
}

FrequencyModel::FrequencyModel(std::uint8_t* image, const FrequencyModel& state)
    : freq_(image),
      symAt_(image + 2 * kSymbols),
      posOf_(image + 4 * kSymbols),
      total_(image + 6 * kSymbols),
      wholeRangeCut_(state.wholeRangeCut_) {
  // freq_ is the start of the other image, so one copy also takes its symbols, positions and
  // total.
  std::memcpy(image, state.freq_, kImageSize);
  std::copy(std::begin(state.blockSums_), std::end(state.blockSums_), blockSums_);
  std::copy(std::begin(state.localSums_), std::end(state.localSums_), localSums_);
  std::copy(std::begin(state.freqs_), std::end(state.freqs_), freqs_);
  std::copy(std::begin(state.blockFreqs_), std::end(state.blockFreqs_), blockFreqs_);
}

}  // namespace parlino::codec
