#!/usr/bin/env bash
# Installs what Velomark needs on Debian 12 (only what is missing) and builds it.
#   bash tools/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n libsqlite3-dev fonts-dejavu-core dbus-daemon libbenchmark-dev libssl-dev zlib1g-dev desktop-file-utils man-db)
# Space-separated extras (the fuzzing build adds clang and libFuzzer).
read -r -a extra <<< "${VELOMARK_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
# VELOMARK_TARGETS (space-separated) builds only those targets.
read -r -a targets <<< "${VELOMARK_TARGETS:-}"
if [ "${#targets[@]}" -gt 0 ]; then
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build" -j"$(nproc)"
fi
