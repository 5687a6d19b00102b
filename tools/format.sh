#!/usr/bin/env bash
# Lays out the C++ sources (src, tests, bench, fuzz, tools) as .clang-format says.
#
#   tools/format.sh           formats every file in place
#   tools/format.sh --check   changes nothing; lists the files that would change and
#                             fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  stray=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
      echo "$f"
      stray=1
    fi
  done
  exit "$stray"
fi
clang-format --style=file -i "${files[@]}"
