#!/usr/bin/env bash
# Sets up, checks that the generated art, sound and scenes match their scripts and that
# the code is laid out as .clang-format says, builds
# and runs the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (the server's tests on SQLite and on a PostgreSQL cluster of their own, started here
# on loopback and stopped at the end),
# plays the web page in headless Chromium, then fuzzes the save and scene file readers
# for a bounded time shared between them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/check_generated.sh
# The code's layout is the formatter's (tools/format.sh lays it out).
bash tools/format.sh --check
jobs="${SLINGHOOPS_JOBS:-$(nproc)}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLINGHOOPS_SANITIZE=ON -DSLINGHOOPS_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The cluster's folder must be reachable by the unprivileged user who runs it.
postgres_dir="$(mktemp -d /tmp/slinghoops-postgres-XXXXXX)"
chmod 755 "$postgres_dir"
stop_postgres() {
  bash tools/postgres.sh stop "$postgres_dir/cluster" || true
  rm -rf "$postgres_dir"
}
trap stop_postgres EXIT
SLINGHOOPS_TEST_POSTGRES="$(bash tools/postgres.sh start "$postgres_dir/cluster")"
export SLINGHOOPS_TEST_POSTGRES
ctest --test-dir build/test --output-on-failure -j "$jobs"
stop_postgres
trap - EXIT
# The page in a phone's browser, with the desktop binary reading the save it stored.
SLINGHOOPS_JOBS="$jobs" bash tools/web/test.sh build/test/slinghoops
if [ -f tools/fuzz.sh ]; then bash tools/fuzz.sh "${SLINGHOOPS_FUZZ_SECONDS:-60}"; fi
