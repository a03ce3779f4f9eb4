/*
 * Times slices of work for several contenders and turns the timings into one figure each.
 * measure_in_rounds keeps a Progress per contender and picks who runs next. run_round moves that
 * contender's slice cursor, times one call and compares its answers, but leaves booking time,
 * operations and rates to the caller, so a warm-up round leaves only reference answers and an
 * advanced cursor behind.
 */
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
  // Wraps at the slice count. After a warm-up with several slices it stands at 1, so slice 0 is
  // the last one measured in the first cycle.
  std::size_t next_slice = 0;
  bool answers_changed = false;
};

// Takes a copy because sorting reorders the values. They must not be empty, which holds because
// min_rounds is at least 1. For 4, 1, 3, 2 the middle pair is 2 and 3, giving 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the contender's next slice; returns the seconds it took and its operation count.
std::pair<double, std::size_t> run_round(const Contender& contender, Progress& progress, std::size_t slices) {
  const std::size_t slice = progress.next_slice;
  progress.next_slice = (slice + 1) % slices;
  // Neighbouring slices compute their shared bound by the same formula, so no operation is lost or
  // run twice: 10 operations in 3 slices give [0,3), [3,6) and [6,10).
  const Slice range{contender.operations * slice / slices, contender.operations * (slice + 1) / slices};
  if (contender.around_round) contender.around_round(true);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t answers = contender.run(range);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (contender.around_round) contender.around_round(false);
  std::optional<std::uint64_t>& first = progress.answers[slice];
  // The first run of a slice, warm-up included, sets the reference. The optional keeps a checksum
  // of 0 apart from a slice not yet run.
  if (first && *first != answers) progress.answers_changed = true;
  if (!first) first = answers;
  // The floor keeps the caller's division finite when the clock did not advance between the two
  // readings.
  return {std::max(elapsed.count(), 1e-9), range.end - range.begin};
}

}  // namespace

std::vector<Figure> measure_in_rounds(const std::vector<Contender>& contenders, const RoundPlan& plan) {
  std::size_t slices = plan.slices;
  // Every contender gets the same slice count, capped by the smallest operation count so that no
  // slice is empty. The lower limit of 1 covers a count of zero, which would otherwise divide by
  // zero in run_round.
  for (const Contender& c : contenders) slices = std::min(slices, c.operations);
  slices = std::max<std::size_t>(slices, 1);
  std::vector<Progress> progress(contenders.size());
  for (std::size_t c = 0; c < contenders.size(); ++c) {
    progress[c].answers.resize(slices);
    if (plan.repeat) run_round(contenders[c], progress[c], slices);  // warm-up
  }
  const std::size_t min_rounds = plan.repeat ? std::max(slices, plan.min_rounds) : slices;
  const auto done = [&](const Progress& p) {
    return p.rates.size() >= min_rounds && (!plan.repeat || p.seconds >= plan.min_seconds);
  };
  for (;;) {
    // The contender count serves as the index for "nobody left to run". Ties go to the contender
    // listed first.
    std::size_t behind = contenders.size();
    for (std::size_t c = 0; c < contenders.size(); ++c)
      if (!done(progress[c]) && (behind == contenders.size() || progress[c].seconds < progress[behind].seconds))
        behind = c;
    if (behind == contenders.size()) break;
    const auto [seconds, count] = run_round(contenders[behind], progress[behind], slices);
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
    f.rate = plan.repeat ? median(p.rates) : static_cast<double>(p.operations) / p.seconds;
    f.rounds = p.rates.size();
    f.answers_changed = p.answers_changed;
    // Sums each slice's first answers only, so the checksum does not depend on how many rounds
    // ran.
    for (const auto& answers : p.answers) f.checksum += answers.value_or(0);
    figures.push_back(f);
  }
  return figures;
}

}  // namespace bench
