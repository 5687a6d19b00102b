#!/usr/bin/env bash
# Sets up, builds and starts the game. Switches are passed on to the game
# (bash tools/play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLINGHOOPS_TESTS=OFF -DSLINGHOOPS_BENCH=OFF >/dev/null
cmake --build build/release --target slinghoops
headless=0
for a in "$@"; do [ "$a" = "--headless" ] && headless=1; done
if [ $headless -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to open the game's window on."
  echo "Play it offscreen with the --headless switch, for example:"
  echo "  bash tools/play.sh --headless --frames 300 --screenshot 300:shot.png"
  exit 3
fi
exec build/release/slinghoops "$@"
