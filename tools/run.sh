#!/usr/bin/env bash
# Sets everything up, builds what the programs need and starts Velomark's
# window; without a display it runs the same benchmark headless instead.
#   bash tools/run.sh [arguments...]      e.g. --language de
# Only the two programs are built (with the libraries and the data files
# they depend on), in the same build folder with the same configuration as
# tools/test.sh, which then reuses them and builds the rest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELOMARK_TARGETS="velomark velomark-cli" bash "$root/tools/setup.sh" "$root/build"
bin="$root/build/bin"
# The window decides itself whether a display is usable; 3 means none is.
status=0
"$bin/velomark" --check-display 2>/dev/null || status=$?
if [ "$status" -ne 3 ]; then
  exec "$bin/velomark" "$@"
fi
echo "run.sh: no display found; running velomark-cli run instead (Ctrl-C stops it and prints the results so far)." >&2
exec "$bin/velomark-cli" run "$@"
