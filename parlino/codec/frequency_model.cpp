#include "parlino/codec/frequency_model.h"

namespace parlino::codec {

FrequencyModel::FrequencyModel(std::uint8_t* image)
    : freq_(image), symAt_(image + 2 * kSymbols), posOf_(image + 4 * kSymbols), total_(image + 6 * kSymbols) {
  for (int i = 0; i < kSymbols; ++i) {
    SetFrequency(i, 1);
    SetSymbol(i, i);
  }
  platform::store_native16(total_, kSymbols);
  for (int i = 0; i <= kSymbols; ++i) sums_[i] = static_cast<std::uint16_t>(i);
}

}  // namespace parlino::codec
