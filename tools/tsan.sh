#!/usr/bin/env bash
# Builds the multi-core tests with ThreadSanitizer and runs them: the
# workers share nothing but their stop flag and progress with the calling
# thread, and a data race fails the run.
#   bash tools/tsan.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-tsan}"
tests=(MultiCore MultiCoreWindow)

targets=()
for t in "${tests[@]}"; do targets+=("tst_$t"); done
VELOMARK_TARGETS="${targets[*]}" bash "$root/tools/setup.sh" "$build" \
  -DVELOMARK_TSAN=ON -DVELOMARK_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$build"
pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tools/tsan.supp" QT_QPA_PLATFORM=offscreen \
  ctest -R "$pattern" --output-on-failure
