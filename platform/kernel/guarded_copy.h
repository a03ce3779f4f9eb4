// Copies out of memory that may fault: a shared file mapping whose file another program has
// shortened raises SIGBUS on the pages that are gone. copy_guarded catches that fault and
// reports it instead of letting it end the process.
//
// The guard is a SIGBUS handler installed once per process (with sigaction, on the first
// guarded copy) and a per-thread jump target set only for the span of a copy. A fault
// outside a guarded copy goes to the handler that was installed before ours, or, when there
// was none, ends the process as SIGBUS does. A handler installed after ours replaces it.
#pragma once

#include <cstddef>

namespace platform {

// Copies length bytes from `from` to `to`: true when every byte was copied, false when the
// source faulted (SIGBUS) part way, leaving `to` partly written, or when the process cannot
// have the guard (then nothing is copied).
bool copy_guarded(void* to, const void* from, std::size_t length);

}  // namespace platform
