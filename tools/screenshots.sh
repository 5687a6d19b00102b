#!/usr/bin/env bash
# The README's screenshots: one seeded bot game, headless at 960 x 540 in English with no
# ads, on fresh folders, and pictures of chosen frames of it written to docs/screenshots/.
# The frames were picked from that game's log (the bot logs the frame of each throw):
# aiming with the dots, a basket's "+15" under a triple-points bonus, a bonus drawn, the
# game over and a shop. A change to the game or the bot plays another game: pick the
# frames again from the log of this run. The same build and seed make the same game, so the same pictures.
#
#   bash tools/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
binary="$build/slinghoops"
[ -x "$binary" ] || { echo "no game binary at $binary: build it first (see the README)" >&2; exit 2; }
out=docs/screenshots
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
shots=(
  3600:aiming.png
  3060:basket.png
  2880:bonus.png
  4640:game-over.png
  16080:shop.png
)
args=()
for shot in "${shots[@]}"; do args+=(--screenshot "${shot%%:*}:$out/${shot#*:}"); done
"$binary" --headless --size 960x540 --lang en --ads off --autoplay 130 --seed 2 \
  --data-dir "$scratch/data" --cache-dir "$scratch/cache" --log "$scratch/bot.log" "${args[@]}" >/dev/null
echo "wrote ${#shots[@]} pictures to $out/"
