#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan, UBSan) and runs each one.
#   bash tools/fuzz.sh [seconds per target, default 30] [target names...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="$root/build-fuzz"

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do
    [ -e "$f" ] || continue
    targets+=("$(basename "$f" .cpp)")
  done
fi
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi

VELOMARK_EXTRA_PACKAGES="clang-14 libfuzzer-14-dev libclang-rt-14-dev" VELOMARK_TARGETS="${targets[*]}" \
  CC=clang-14 CXX=clang++-14 bash "$root/tools/setup.sh" "$build" -DVELOMARK_FUZZ=ON -DVELOMARK_BENCHMARKS=OFF
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  work="$(mktemp -d)"
  if [ -d "$root/tests/fuzz/corpus/$name" ]; then cp -r "$root/tests/fuzz/corpus/$name/." "$work/"; fi
  echo "== $t for ${seconds}s"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
