#include "parlino/codec/frequency_model.h"

#include "parlino/codec/little_endian.h"

namespace parlino::codec {

FrequencyModel::FrequencyModel(std::uint8_t* image)
    : freq_(image), symAt_(image + 2 * kSymbols), posOf_(image + 4 * kSymbols),
      total_(image + 6 * kSymbols) {
  for (int i = 0; i < kSymbols; ++i) {
    SetFrequency(i, 1);
    SetSymbol(i, i);
  }
  StoreCell(total_, kSymbols);
  // With every frequency 1, node i covers lowbit(i) positions.
  for (int i = 1; i <= kSymbols; ++i) tree_[i] = static_cast<std::uint16_t>(i & -i);
  tree_[0] = 0;
}

std::uint16_t FrequencyModel::Frequency(int position) const {
  return LoadCell(freq_ + 2 * position);
}

int FrequencyModel::SymbolAt(int position) const { return LoadCell(symAt_ + 2 * position); }

int FrequencyModel::PositionOf(int symbol) const { return LoadCell(posOf_ + 2 * symbol); }

std::uint16_t FrequencyModel::Total() const { return LoadCell(total_); }

void FrequencyModel::SetFrequency(int position, std::uint16_t value) {
  StoreCell(freq_ + 2 * position, value);
}

void FrequencyModel::SetSymbol(int position, int symbol) {
  StoreCell(symAt_ + 2 * position, static_cast<std::uint16_t>(symbol));
  StoreCell(posOf_ + 2 * symbol, static_cast<std::uint16_t>(position));
}

void FrequencyModel::Update(int position) {
  const std::uint16_t raised = static_cast<std::uint16_t>(Frequency(position) + 1);
  // Frequencies are non-increasing, so the entries between the run's start and position
  // all equal the old frequency: find the first one below the raised value.
  int first = position;
  if (position > 0 && Frequency(position - 1) < raised) {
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
    first = low;
    const int moved = SymbolAt(first);
    SetSymbol(first, SymbolAt(position));
    SetSymbol(position, moved);
  }
  // Swapping two equal frequencies and raising the first is raising one cell.
  SetFrequency(first, raised);
  StoreCell(total_, static_cast<std::uint16_t>(Total() + 1));
  for (int node = first + 1; node <= kSymbols; node += node & -node) ++tree_[node];
}

int FrequencyModel::PrefixReaching(std::uint32_t target, std::uint32_t& sum) const {
  int node = 0;
  std::uint32_t below = 0;
  for (int step = kTreeTop; step > 0; step >>= 1) {
    const int next = node + step;
    if (next <= kSymbols && below + tree_[next] < target) {
      node = next;
      below += tree_[next];
    }
  }
  // Positions 0 .. node - 1 sum to less than target; position node completes it.
  sum = below + Frequency(node);
  return node + 1;
}

int FrequencyModel::Split::Cut(const FrequencyModel& model) {
  std::uint32_t reached;
  const int cut = model.PrefixReaching(startSum + rangeSum / 2, reached);
  cutSum = reached - startSum;
  return cut;
}

bool FrequencyModel::Split::Take(const FrequencyModel& model, bool upper, int cut) {
  if (upper) {
    rangeSum -= cutSum;
    startSum += cutSum;
    start = cut;
  } else {
    rangeSum = cutSum;
  }
  return model.Frequency(start) >= rangeSum;
}

}  // namespace parlino::codec
