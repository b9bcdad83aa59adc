#!/usr/bin/env bash
# The C++ sources in the project's style (.clang-format, clang-format 14).
#   bash tools/format.sh           reformats every tracked C++ file in place
#   bash tools/format.sh --check   lists the files that differ and fails if any do
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format.sh: clang-format is missing (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  differ=0
  for file in "${files[@]}"; do
    if ! "$format" "$file" | cmp -s - "$file"; then
      echo "not formatted: $file"
      differ=1
    fi
  done
  [ "$differ" -eq 0 ] && echo "All ${#files[@]} C++ files are formatted."
  exit "$differ"
fi
"$format" -i "${files[@]}"
