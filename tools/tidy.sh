#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the game's sources (src/), from the compile
# commands a build writes, and fails if any check finds something.
#
#   tools/tidy.sh [BUILD_DIR]   (default: build/test, as tools/test.sh makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first" >&2; exit 2; }
# The build's commands are GCC's: clang passes over the warning options it does not know,
# and the compiler's warnings stay warnings (the build itself makes them errors). Its
# output is coloured even into a pipe.
out="$(run-clang-tidy -p "$build" -quiet -j "${SLINGHOOPS_JOBS:-$(nproc)}" \
  -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error "$PWD/src/" 2>/dev/null \
  | sed "s/\x1b\[[0-9;]*m//g" || true)"
found="$(grep -E ': (warning|error): ' <<<"$out" | sort -u || true)"
[ -z "$found" ] && exit 0
echo "$found"
exit 1
