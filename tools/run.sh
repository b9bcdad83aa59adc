#!/usr/bin/env bash
# Sets everything up, builds and starts Velomark's headless runner.
#   bash tools/run.sh [velomark-cli arguments...]   (default: run)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh" "$root/build"
if [ "$#" -eq 0 ]; then set -- run; fi
exec "$root/build/bin/velomark-cli" "$@"
