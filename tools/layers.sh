#!/usr/bin/env bash
# Prints which folder includes which (project headers only) and fails when
# two folders include each other, directly or through others.
#   bash tools/layers.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' -printf '%f\n' | sort)
edges=$(
  git ls-files '*.h' '*.cpp' | while read -r file; do
    from=${file%%/*}
    grep -ho '^#include "[^"]*/' "$file" 2>/dev/null | sed 's/^#include "//; s#/.*##' | sort -u |
      while read -r to; do
        if [ "$to" != "$from" ] && grep -qx "$to" <<< "$folders"; then echo "$from $to"; fi
      done
  done | sort -u
)

echo "Folder include graph (folder -> folders it includes):"
awk '{ out[$1] = out[$1] " " $2 } END { for (f in out) print "  " f " ->" out[f] }' <<< "$edges" | sort

# tsort reports a loop on standard error when the graph has a cycle.
if ! loops=$(tsort <<< "$edges" 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "Cycle in the folder graph:" >&2
  echo "$loops" >&2
  exit 1
fi
echo "No cycle."
