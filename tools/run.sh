#!/usr/bin/env bash
# Sets everything up, builds and starts Velomark's window.
#   bash tools/run.sh [velomark arguments...]      e.g. --language de
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh" "$root/build"
exec "$root/build/bin/velomark" "$@"
