#!/usr/bin/env bash
# Fails when a shipped library exports a test double or test support: the kernel's doubles,
# the shared test support (parlino::testing) or a ..._for_testing hook.
# usage: check_no_test_doubles.sh LIBRARY...
set -euo pipefail
doubles='platform::(Fault|FaultInjectingFileServices|FixedClock|ForwardingFileServices|RecordingMessageBox)\b|parlino::testing::|_for_testing\b'
failed=0
for library in "$@"; do
  found="$(nm -D --defined-only -C "$library" | grep -E "$doubles" || true)"
  if [ -n "$found" ]; then
    echo "$library exports test code:"
    echo "$found"
    failed=1
  else
    echo "$library: no test double among $(nm -D --defined-only "$library" | wc -l) exports"
  fi
done
exit "$failed"
