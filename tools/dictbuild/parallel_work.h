// Spreading independent work over the machine's cores.
#pragma once

#include <functional>

namespace parlino::dictbuild {

// The threads a build uses: the cores, at most four.
unsigned WorkerThreads();

// Runs job(part) for parts 0 .. count - 1, part 0 on the calling thread; rethrows the
// first failure after all have ended.
void RunInParallel(unsigned count, const std::function<void(unsigned)>& job);

}  // namespace parlino::dictbuild
