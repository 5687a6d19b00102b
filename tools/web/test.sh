#!/usr/bin/env bash
# The browser test: builds the page, then plays it in headless Chromium as a phone
# (tools/web/browser_test.py), inside a network namespace that has only loopback.
#   bash tools/web/test.sh [NATIVE-BINARY]   the desktop binary reads the page's save, and
#                                            plays back the games of our server beside it
#                                            (slinghoops-server), which the page plays online
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh --build
# The page's maths, physics and bonus draws give the desktop tests' bits (tests/engine/
# maths_cases.h and tumbling_world.h, tests/game/bonus_draw_digest.h).
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build build/web --target maths_check >/dev/null
node build/web/maths_check.js
native=()
[ -n "${1:-}" ] && native=("$1")
# Bounded: a page that hangs fails the run, it does not hold it up.
timeout --kill-after=10 300 python3 tools/web/browser_test.py build/web/page "${native[@]}"
