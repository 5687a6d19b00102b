#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the game's sources (src/), from the compile
# commands a build writes, and fails if any check finds something.
#
#   tools/tidy.sh [BUILD_DIR]   (default: build/test, as tools/test.sh makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first" >&2; exit 2; }
# (Its output is coloured even into a pipe.)
out="$(run-clang-tidy -p "$build" -quiet -j "${SLINGHOOPS_JOBS:-$(nproc)}" "$PWD/src/" 2>/dev/null | sed "s/\x1b\[[0-9;]*m//g")"
found="$(grep -E ': (warning|error): ' <<<"$out" | sort -u || true)"
[ -z "$found" ] && exit 0
echo "$found"
exit 1
