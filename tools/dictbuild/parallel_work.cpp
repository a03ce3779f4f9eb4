/*
 * Runs numbered parts on threads and holds their exceptions until all have finished.
 */
#include "tools/dictbuild/parallel_work.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace parlino::dictbuild {

// hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
unsigned WorkerThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

void RunInParallel(unsigned count, const std::function<void(unsigned)>& job) {
  std::vector<std::exception_ptr> failures(count);
  std::vector<std::thread> threads;
  for (unsigned part = 1; part < count; ++part) {
    threads.emplace_back([&, part] {
      try {
        job(part);
      } catch (...) {
        failures[part] = std::current_exception();
      }
    });
  }
  try {
    job(0);
  } catch (...) {
    failures[0] = std::current_exception();
  }
  // Joining comes before any rethrow because the threads still refer to failures and job.
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace parlino::dictbuild
