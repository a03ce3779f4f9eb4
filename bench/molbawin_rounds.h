// Measuring in interleaved rounds: a case's work is cut into equal slices (of a key sequence,
// or whole repetitions of a build); every engine first runs one slice unmeasured, then the
// engine with the least measured time runs its next slice, until each has run every slice and
// measured at least the minimum time and rounds. Drift of the machine (clock frequency,
// neighbours, cache state) so falls on every engine alike, and none profits from running
// first or last. The figure is the median of the per-round rates: one round slowed by a
// neighbour's burst moves it less than it moves a total, and the rounds are alike enough for
// a median to stand for their rate. Work that cannot run twice (insertions) runs every slice
// once, without warm-up, and its figure is its total rate, its last slice carrying the commit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The measured work of one engine: its speed and a checksum of its answers, which must be
// the same for every engine of a comparison.
struct Figure {
  std::string engine;
  double seconds = 0;  // the time measured, over all measured rounds
  std::size_t operations = 0;
  double rate = 0;  // operations per second
  std::uint64_t checksum = 0;
  std::size_t rounds = 0;
  bool answers_changed = false;  // a slice run again gave other answers than before
  std::string note;              // what else the line says
};

// The operations [begin, end) of a case: one slice of it.
struct Slice {
  std::size_t begin, end;
};

// One engine of a comparison in rounds.
struct Contender {
  std::string engine;
  std::size_t operations;  // of all slices together; a slice does its equal share
  // Runs the slice's operations and returns a checksum of their answers.
  std::function<std::uint64_t(Slice)> run;
  // When set, called with true before each round and with false after it, outside the
  // measured time: a companion process acts only while its own engine is measured.
  std::function<void(bool)> around_round;
};

struct RoundPlan {
  std::size_t slices = 10;
  std::size_t min_rounds = 0;  // measured rounds, at least one per slice in any case
  double min_seconds = 1.0;
  bool repeat = true;  // false: every slice once, no warm-up
};

std::vector<Figure> measure_in_rounds(const std::vector<Contender>& contenders, const RoundPlan& plan);

}  // namespace bench
