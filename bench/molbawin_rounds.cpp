#include "bench/molbawin_rounds.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace bench {
namespace {

struct Progress {
  std::vector<std::optional<std::uint64_t>> answers;  // per slice, from its first run
  std::vector<double> rates;                          // per measured round
  double seconds = 0;
  std::size_t operations = 0;
  std::size_t next_slice = 0;
  bool answers_changed = false;
};

Slice slice_of(std::size_t operations, std::size_t slice, std::size_t slices) {
  return Slice{operations * slice / slices, operations * (slice + 1) / slices};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the contender's next slice; returns the seconds it took and its operation count.
std::pair<double, std::size_t> run_round(const Contender& contender, Progress& progress, std::size_t operations,
                                         std::size_t slices) {
  const std::size_t slice = progress.next_slice;
  progress.next_slice = (slice + 1) % slices;
  const Slice range = slice_of(operations, slice, slices);
  if (contender.around_round) contender.around_round(true);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t answers = contender.run(range);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (contender.around_round) contender.around_round(false);
  std::optional<std::uint64_t>& first = progress.answers[slice];
  if (first && *first != answers) progress.answers_changed = true;
  if (!first) first = answers;
  return {std::max(elapsed.count(), 1e-9), range.end - range.begin};
}

}  // namespace

std::vector<Figure> measure_in_rounds(const std::vector<Contender>& contenders, std::size_t operations,
                                      const RoundPlan& plan) {
  const std::size_t slices = std::max<std::size_t>(1, std::min(plan.slices, operations));
  std::vector<Progress> progress(contenders.size());
  for (std::size_t c = 0; c < contenders.size(); ++c) {
    progress[c].answers.resize(slices);
    run_round(contenders[c], progress[c], operations, slices);  // warm-up
  }
  const std::size_t min_rounds = std::max(slices, plan.min_rounds);
  const auto done = [&](const Progress& p) { return p.rates.size() >= min_rounds && p.seconds >= plan.min_seconds; };
  for (;;) {
    std::size_t behind = contenders.size();
    for (std::size_t c = 0; c < contenders.size(); ++c)
      if (!done(progress[c]) && (behind == contenders.size() || progress[c].seconds < progress[behind].seconds))
        behind = c;
    if (behind == contenders.size()) break;
    const auto [seconds, count] = run_round(contenders[behind], progress[behind], operations, slices);
    Progress& p = progress[behind];
    p.seconds += seconds;
    p.operations += count;
    p.rates.push_back(static_cast<double>(count) / seconds);
  }
  std::vector<Figure> figures;
  for (std::size_t c = 0; c < contenders.size(); ++c) {
    const Progress& p = progress[c];
    Figure f;
    f.engine = contenders[c].engine;
    f.seconds = p.seconds;
    f.operations = p.operations;
    f.rate = median(p.rates);
    f.rounds = p.rates.size();
    f.answers_changed = p.answers_changed;
    for (const auto& answers : p.answers) f.checksum += answers.value_or(0);
    figures.push_back(f);
  }
  return figures;
}

}  // namespace bench
