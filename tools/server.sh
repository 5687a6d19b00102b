#!/usr/bin/env bash
# Sets up, builds and starts the game services' server on this machine: 127.0.0.1:8787,
# its SQLite file in its data folder, games played back by the game's binary built beside
# it. Switches are passed on (bash tools/server.sh --help lists them), e.g.
#   bash tools/server.sh --listen 127.0.0.1:9000 --cors-origin http://127.0.0.1:8080
#   bash tools/server.sh --build      builds only (tools/web.sh --online starts it after)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLINGHOOPS_TESTS=OFF -DSLINGHOOPS_BENCH=OFF >/dev/null
cmake --build build/release --target slinghoops-server slinghoops
if [ "${1:-}" = "--build" ]; then exit 0; fi
exec build/release/slinghoops-server --listen 127.0.0.1:8787 "$@"
